/*
 * Exports an object on the session bus that answers notification calls and keeps them for the test
 * to read. Notify stores the call first and signals afterwards, so that WaitForCalls, woken inside
 * its nested event loop, already counts it.
 */
#include "support/FakeNotificationService.h"

#include <QEventLoop>
#include <QTimer>

namespace lunvex::testing {

namespace {

const QString kConnectionName = QStringLiteral("lunvex-fake-notifications");
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

FakeNotificationService::FakeNotificationService()
    : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {}

FakeNotificationService* FakeNotificationService::Instance() {
    // The initializer runs once, so a failed registration is remembered too: later calls return
    // nullptr without another try.
    static FakeNotificationService* const service = [] {
        auto* created = new FakeNotificationService;  // kept until the process ends
        if (!created->Register()) {
            delete created;  // never registered, so nothing on the bus refers to it
            return static_cast<FakeNotificationService*>(nullptr);
        }
        return created;
    }();
    return service;
}

bool FakeNotificationService::Register() {
    // The object is exported before the name is claimed, so whoever finds the service on the bus
    // also finds its object.
    return connection_.isConnected() &&
           connection_.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
           connection_.registerService(kService);
}

bool FakeNotificationService::WaitForCalls(int count, int timeoutMs) {
    if (calls_.size() < count) {
        QEventLoop loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        // With the loop as context, the connection ends when the loop is destroyed, and the lambda
        // cannot outlive the locals it refers to.
        connect(this, &FakeNotificationService::called, &loop, [&] {
            if (calls_.size() >= count) {
                loop.quit();
            }
        });
        loop.exec();
    }
    return calls_.size() >= count;
}

uint FakeNotificationService::Notify(const QString& appName, uint /*replacesId*/,
                                     const QString& /*appIcon*/, const QString& summary,
                                     const QString& body, const QStringList& /*actions*/,
                                     const QVariantMap& hints, int expireTimeout) {
    calls_.append({appName, summary, body, hints, expireTimeout, std::chrono::system_clock::now()});
    emit called();
    // The id is the number of stored calls: 1 for the first, and 1 again after Clear.
    return static_cast<uint>(calls_.size());
}

QStringList FakeNotificationService::GetCapabilities() {
    return {QStringLiteral("body"), QStringLiteral("sound")};
}

}  // namespace lunvex::testing
