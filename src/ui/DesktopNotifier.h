#pragma once
// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). The call is sent without waiting for its
// answer: with no bus or no notification service, nothing blocks and nothing fails, the
// notification is simply not shown.

#include <QDBusConnection>
#include <QString>
#include <optional>

namespace lunvex {

class DesktopNotifier {
public:
    enum class Urgency : unsigned char { kNormal = 1, kCritical = 2 };

    // The session bus (reached at the first notification) unless another connection is given.
    DesktopNotifier() = default;
    explicit DesktopNotifier(const QDBusConnection& connection);

    // Sends one notification with a sound hint; false when no bus is connected (nothing sent).
    bool Notify(const QString& summary, const QString& body, Urgency urgency = Urgency::kNormal);

private:
    std::optional<QDBusConnection> connection_;
};

}  // namespace lunvex
