#pragma once
// Test helper: a desktop notification service (org.freedesktop.Notifications) on its own
// connection to the session bus, recording every Notify call with the moment it arrived. The
// test runs on a private bus (dbus-run-session), so no real desktop is touched. One per process,
// created once and never destroyed: Qt's D-Bus thread may still look at a registered object
// while it is unregistered.

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <chrono>

namespace lunvex::testing {

struct NotifyCall {
    QString appName;
    QString summary;
    QString body;
    QVariantMap hints;
    int expireTimeout = -1;
    std::chrono::system_clock::time_point received;
};

class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The process's service, registered at the first call; nullptr when there is no bus.
    static FakeNotificationService* Instance();

    void Clear() { calls_.clear(); }

    QList<NotifyCall> Calls() const { return calls_; }
    // Runs an event loop, as the program's, until `count` calls came (false after `timeoutMs`).
    bool WaitForCalls(int count, int timeoutMs = 30000);

signals:
    void called();

public slots:  // the D-Bus methods
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities();

private:
    FakeNotificationService();
    bool Register();

    QDBusConnection connection_;
    QList<NotifyCall> calls_;
};

}  // namespace lunvex::testing
