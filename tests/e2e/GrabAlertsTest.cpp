// What a traveller who is looking elsewhere learns of grabbing, through the real windows against
// the simulator, with a desktop notification service that the test registers on its own private
// session bus: an order placed (train, passenger, deadline), and a session the service ended
// during the grab (the rows say so, the sign-in panel opens again, and after a new sign-in the
// order is placed without a restart).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QDate>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include "support/FakeNotificationService.h"
#include "ui/DesktopNotifier.h"
#include "ui/LogEdit.h"
#include "ui/account/LoginScreen.h"
#include "ui/account/SimulatedWindow.h"
#include "ui/grab/GrabAlerts.h"
#include "util/TravelDate.h"

namespace lunvex {
namespace {

constexpr int kStatusColumn = 8;
const char* const kQueryPath = "/otn/leftTicket/query";
const char* const kSubmitPath = "/otn/leftTicket/submitOrderRequest";
const char* const kConfirmPath = "/otn/confirmPassenger/confirmSingleForQueue";

// Counts the calls that come to it, answering each with an empty reply.
class CallCounter : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        ++calls;
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString& /*path*/) const override { return {}; }

    std::atomic<int> calls{0};
};

// Sends one notification over a connection of its own to a peer, through the process's one
// sending thread, and waits until the peer has it: everything handed to that thread before has
// been sent by then.
bool SendThroughTheSenderAndWait() {
    QDBusServer server;
    CallCounter counter;
    std::optional<QDBusConnection> served;
    QObject::connect(&server, &QDBusServer::newConnection,
                     [&served, &counter](const QDBusConnection& connection) {
                         served = connection;
                         served->registerVirtualObject(
                             QStringLiteral("/org/freedesktop/Notifications"), &counter);
                     });
    const QString name = QStringLiteral("lunvex-sender-probe");
    QDBusConnection peer = QDBusConnection::connectToPeer(server.address(), name);
    const bool sent = peer.isConnected() &&
                      QTest::qWaitFor([&served] { return served.has_value(); }, 30000) &&
                      DesktopNotifier(peer).Notify(QStringLiteral("probe"), QString()) &&
                      QTest::qWaitFor([&counter] { return counter.calls > 0; }, 30000);
    QDBusConnection::disconnectFromPeer(name);
    if (served) {
        served->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    return sent;
}

// No notification service, or no bus at all: the call returns at once and nothing fails.
// Runs before any test registers the notification service.
TEST(DesktopNotifierTest, WithoutAServiceOrABusNothingBlocks) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    // Nothing installed on the machine can be started on the test's bus: only the bus itself.
    const QDBusReply<QStringList> activatable =
        QDBusConnection::sessionBus().interface()->activatableServiceNames();
    ASSERT_TRUE(activatable.isValid());
    EXPECT_EQ(activatable.value().join(QLatin1Char(' ')).toStdString(), "org.freedesktop.DBus");
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.Notifications")));
    QElapsedTimer elapsed;
    elapsed.start();
    DesktopNotifier onTheBus;  // the private session bus, where no notification service runs
    EXPECT_TRUE(onTheBus.Notify(QStringLiteral("购票成功"), QStringLiteral("G101")));
    DesktopNotifier noBus(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/lunvex-bus"), QStringLiteral("lunvex-no-bus")));
    EXPECT_FALSE(noBus.Notify(QStringLiteral("购票成功"), QStringLiteral("G101")));
    EXPECT_LT(elapsed.elapsed(), 500);
    // The notification has left the sending thread before the probe behind it; a call on the
    // same connection answered after it means the bus has dealt with it too, so it cannot reach
    // the service a later test registers.
    ASSERT_TRUE(SendThroughTheSenderAndWait());
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.Notifications")));
}

class GrabAlertsTest : public testing::SimulatedWindow {
protected:
    void SetUp() override {
        notifications_ = testing::FakeNotificationService::Instance();
        ASSERT_NE(notifications_, nullptr)
            << "no session bus: run the test under dbus-run-session (as ctest does)";
        notifications_->Clear();
        SimulatedWindow::SetUp();
        date_ = TravelInThreeDays();
        AddMorningTrain(date_, "G101", {{"O", "有"}});
        sim_.AddAccount("traveller", "pw-traveller",
                        {{.name = "张三", .sexCode = "M", .idNo = "110101199001011234"}});
    }

    QTreeView* GrabList() const { return Controls().grabList; }
    QString Log() const { return Controls().grabLog->RawText(); }
    QString SuccessLine() const {
        return "购票成功!日期：" + date_ + ",车次：G101,购票人：张三,席别：二等座\r\n";
    }
    std::vector<sim::OrderInfo> Orders() const { return sim_.Orders("traveller"); }

    testing::FakeNotificationService* notifications_ = nullptr;
    QString date_;
};

// A payment falling due is a notification of its own, naming the order, class and deadline.
TEST_F(GrabAlertsTest, APaymentReminderReachesTheNotificationService) {
    OrderNotice notice;
    notice.passengerNames = {"张三", "李四"};
    notice.trainCode = "G101";
    notice.seatClass = "一等座";
    notice.travelDate = *ReadDateText("2027-01-03");
    notice.fromStationName = "北京南";
    notice.toStationName = "上海虹桥";
    notice.orderId = "E123456789";
    notice.payDeadline = "2027-01-01 10:30:00";
    QWidget window;
    GrabAlerts(window).PaymentDue(notice);
    ASSERT_TRUE(notifications_->WaitForCalls(1));
    const testing::NotifyCall call = notifications_->Calls().front();
    EXPECT_EQ(call.summary, "订单即将过期，请尽快支付：G101 2027-01-03");
    EXPECT_EQ(call.body,
              "张三、李四：1月3日 G101 北京南→上海虹桥 一等座\n订单号：E123456789\n"
              "请在 2027-01-01 10:30:00（北京时间）前到未完成订单中支付");
    EXPECT_EQ(
        GrabAlerts::PaymentDueLogLine(notice),
        "订单即将过期，请尽快支付!订单号：E123456789,日期：2027-01-03,车次：G101,席别：一等座,"
        "支付截止：2027-01-01 10:30:00（北京时间）\r\n");
}

TEST_F(GrabAlertsTest, AnOrderPlacedReachesTheNotificationServiceWithTrainAndDeadline) {
    ASSERT_NO_FATAL_FAILURE(SignInQueryAndBook());
    Click(Controls().startGrabButton);
    ASSERT_TRUE(notifications_->WaitForCalls(1)) << Log().toStdString();
    EXPECT_TRUE(Log().contains(SuccessLine())) << Log().toStdString();
    const std::vector<sim::OrderInfo> orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    ASSERT_FALSE(orders[0].loseTime.empty());

    const testing::NotifyCall call = notifications_->Calls().front();
    EXPECT_EQ(call.appName, "Lunvex");
    EXPECT_TRUE(call.summary.contains("G101")) << call.summary.toStdString();
    // The trip as the journey names it, the order and its deadline.
    const QString trip = "张三：" +
                         QDate::fromString(date_, Qt::ISODate).toString(QStringLiteral("M月d日")) +
                         " G101 北京南→上海虹桥 二等座";
    for (const QString& part :
         {trip, QString::fromStdString(orders[0].sequenceNo),
          QString::fromStdString(orders[0].loseTime) + QStringLiteral("（北京时间）")}) {
        EXPECT_TRUE(call.body.contains(part))
            << part.toStdString() << " in " << call.body.toStdString();
    }
    EXPECT_FALSE(call.hints.value(QStringLiteral("sound-name")).toString().isEmpty());

    // From the simulator making the order (its queue confirmation) to the Notify call.
    const std::vector<sim::LoggedRequest> confirmations = Requests(kConfirmPath);
    ASSERT_EQ(confirmations.size(), 1u);
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(
        call.received - confirmations[0].serviceTime);
    std::cout << "notification delay after the order: " << delay.count() << " ms\n";
    RecordProperty("notificationDelayMs", static_cast<int>(delay.count()));
    EXPECT_GE(delay.count(), 0);
    EXPECT_LT(delay.count(), 3000);
    EXPECT_EQ(notifications_->Calls().size(), 1);
}

TEST_F(GrabAlertsTest, ASessionEndedDuringTheGrabIsSignedInAgainAndTheOrderIsPlaced) {
    ASSERT_NO_FATAL_FAILURE(SignInQueryAndBook());
    ASSERT_TRUE(sim_.EndSession(state_->cookieJar.Text()));
    Click(Controls().startGrabButton);

    // The order attempt meets the ended session.
    const testing::ShownRow row(*GrabList(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->text(kStatusColumn) == "登录失效"; }, 15000))
        << row->text(kStatusColumn).toStdString();
    ASSERT_TRUE(notifications_->WaitForCalls(1));
    const testing::NotifyCall lost = notifications_->Calls().front();
    EXPECT_EQ(lost.summary, "登录失效");
    EXPECT_TRUE(lost.body.contains("张三 G101 " + date_)) << lost.body.toStdString();
    EXPECT_TRUE(Log().contains("登录失效!")) << Log().toStdString();
    for (QWidget* control : std::initializer_list<QWidget*>{
             Controls().accountEdit, Controls().passwordEdit, Controls().signInButton}) {
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
    // Querying goes on; ordering does not.
    const std::size_t queries = Requests(kQueryPath).size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Requests(kQueryPath).size() >= queries + 3; }, 10000));
    EXPECT_TRUE(Requests(kSubmitPath).empty());
    EXPECT_TRUE(Orders().empty());

    Click(Controls().signInButton);  // account and password are still there
    ASSERT_NO_FATAL_FAILURE(ConfirmSignIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Log().contains(SuccessLine()); }, 30000))
        << Log().toStdString();
    EXPECT_EQ(Orders().size(), 1u);
    EXPECT_EQ(testing::ShownRowCount(*GrabList()), 1);
    EXPECT_TRUE(row->text(kStatusColumn).startsWith("已下单："))
        << row->text(kStatusColumn).toStdString();
    EXPECT_EQ(Controls().passengerList->topLevelItemCount(), 1) << "passengers shown once";
    EXPECT_FALSE(Controls().signInButton->isEnabled());
    ASSERT_TRUE(notifications_->WaitForCalls(2));
    EXPECT_TRUE(notifications_->Calls()[1].summary.startsWith("购票成功"));
    EXPECT_EQ(Log().count("登录失效!"), 1) << Log().toStdString();
}

}  // namespace
}  // namespace lunvex
