/*
 * Puts together the D-Bus Notify call for one notification on the caller's thread and leaves
 * delivery to NotificationSender.
 */
#include "ui/DesktopNotifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "ui/NotificationSender.h"

namespace lunvex {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kStaysUntilDismissed = 0;  // expire_timeout 0: the user closes it

}  // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection& connection) : connection_(connection) {}

bool DesktopNotifier::Notify(const QString& summary, const QString& body, Urgency urgency) {
    // The session bus is looked up on the sending thread: reaching it may wait.
    if (connection_ && !connection_->isConnected()) {
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The urgency hint has to travel as a D-Bus byte, which is what QVariant makes of a uchar; an
    // int would go out as another type.
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(urgency))},
        {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
        {QStringLiteral("desktop-entry"), QStringLiteral("lunvex")},
    };
    // Order and types follow the service's Notify signature: the unsigned 0 replaces no earlier
    // notification, and the empty list offers no action buttons.
    call << QStringLiteral("Lunvex") << 0u << QStringLiteral("lunvex") << summary << body
         << QStringList() << hints << kStaysUntilDismissed;
    NotificationSender::Instance().Post(connection_, std::move(call));
    // True means handed over, not shown.
    return true;
}

}  // namespace lunvex
