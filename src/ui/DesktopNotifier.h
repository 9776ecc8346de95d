#pragma once
// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Notify hands the call to one sending
// thread of the process and returns at once: no window thread ever waits on the bus, even one
// that accepts connections and never answers. With no bus or no notification service the
// notification is simply not shown; a bus that cannot be reached costs one warning line.

#include <QDBusConnection>
#include <QString>
#include <optional>

namespace lunvex {

class DesktopNotifier {
public:
    enum class Urgency : unsigned char { kNormal = 1, kCritical = 2 };

    // The session bus (reached by the sending thread at the first notification) unless another
    // connection is given.
    DesktopNotifier() = default;
    explicit DesktopNotifier(const QDBusConnection& connection);

    // Hands one notification with a sound hint to the sending thread; false when the given
    // connection is not connected (nothing sent). Never waits on the bus.
    bool Notify(const QString& summary, const QString& body, Urgency urgency = Urgency::kNormal);

private:
    std::optional<QDBusConnection> connection_;
};

}  // namespace lunvex
