// Away mode through the real windows against the simulator: the 通知设置 dialog (its 发送测试
// reaching both local sinks), then an order placed by grabbing reaching the HTTPS webhook sink
// and the SMTP sink with the train, the order number and the deadline, the JSON template filled
// and escaped; the secrets stay out of every profile file; a webhook that holds, refuses or
// never takes a message delays no order, gets it once, or is given up with one log line. Prints
// the delay from the order to each sink (a benchmark, not asserted). The program takes over
// 20 s: the three reminder tests wait 10 s each for the reminder to fall due (the simulator is set
// to give 10 min 10 s to pay).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>

#include "away/AwayNotifier.h"
#include "away/AwaySettingsFile.h"
#include "away/ClientOrderList.h"
#include "client/PaymentDetails.h"
#include "client/ResultTexts.h"
#include "support/MemorySecretStore.h"
#include "support/SmtpSink.h"
#include "support/WebhookSink.h"
#include "ui/LogEdit.h"
#include "ui/account/LoginScreen.h"
#include "ui/account/SimulatedWindow.h"
#include "ui/grab/GrabAlerts.h"

namespace lunvex {
namespace {

const char* const kConfirmPath = "/otn/confirmPassenger/confirmSingleForQueue";
const char* const kMailPassword = "mail-pw-7f3a";
// A quote in the name: the JSON template must keep it a value.
const char* const kPassengerName = "张\"三";
const char* const kTemplate = R"({"msg":"{text}","train":"{train}","no":"{orderNo}",)"
                              R"("deadline":"{deadline}","who":"{passengers}","pay":"{payUrl}"})";

class AwayModeTest : public testing::SimulatedWindow {
protected:
    void PrepareState(AppState& state) override {
        ASSERT_TRUE(profile_.isValid());
        state.profileFolder = profile_.path().toStdString();
        state.secrets = secrets_;
        state.away = std::make_shared<AwayNotifier>(
            UnfinishedOrderQuery(state.client), UnfinishedOrderPageUrl(sim_.BaseUrl()), timing_);
    }

    void SetUp() override {
        SimulatedWindow::SetUp();
        date_ = TravelInThreeDays();
        AddMorningTrain(date_, "G101", {{"O", "有"}});
        sim_.AddAccount("traveller", "pw-traveller",
                        {{.name = kPassengerName, .sexCode = "M", .idNo = "110101199001011234"}});
    }

    // Fills the 通知设置 dialog for both sinks, sends a test and keeps the settings.
    void SetUpChannels() {
        auto outcome = std::make_shared<QString>();
        watcher_.SetDialogHandler([this, outcome](QDialog& dialog) {
            if (dialog.objectName() != "通知设置" || !outcome->isEmpty()) {
                return;
            }
            const auto find = [&dialog](const char* name) {
                return dialog.findChild<QWidget*>(QString::fromUtf8(name));
            };
            qobject_cast<QCheckBox*>(find("启用网络钩子"))->setChecked(true);
            qobject_cast<QLineEdit*>(find("网络钩子地址"))
                ->setText(QString::fromStdString(webhook_.Url()));
            qobject_cast<QPlainTextEdit*>(find("正文模板"))->setPlainText(kTemplate);
            qobject_cast<QCheckBox*>(find("启用邮件"))->setChecked(true);
            qobject_cast<QLineEdit*>(find("邮件服务器"))->setText("127.0.0.1");
            qobject_cast<QSpinBox*>(find("邮件端口"))->setValue(mail_.Port());
            qobject_cast<QComboBox*>(find("加密方式"))->setCurrentIndex(1);  // STARTTLS
            qobject_cast<QLineEdit*>(find("邮件账号"))->setText("lunvex@example.org");
            qobject_cast<QLineEdit*>(find("邮件密码"))->setText(kMailPassword);
            qobject_cast<QLineEdit*>(find("发件人"))->setText("lunvex@example.org");
            qobject_cast<QLineEdit*>(find("收件人"))->setText("traveller@example.org");
            QTimer::singleShot(0, &dialog, [&dialog, find, outcome] {
                qobject_cast<QPushButton*>(find("发送测试"))->click();  // waits, window painted
                *outcome = qobject_cast<QLabel*>(find("测试结果"))->text();
                dialog.accept();
            });
        });
        Click("通知设置按钮");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !outcome->isEmpty(); }, 30000));
        // The sink takes mail only after a sign-in with this account and password.
        EXPECT_EQ(*outcome, "网络钩子：已发送；邮件：已发送");
        EXPECT_EQ(webhook_.WaitForBodies(1).size(), 1u);
        EXPECT_FALSE(mail_.NextMail().empty());
    }

    // Every profile file's bytes, by path.
    std::map<QString, QByteArray> ProfileFiles() const {
        std::map<QString, QByteArray> files;
        QDirIterator it(profile_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly)) {
                files[file.fileName()] = file.readAll();
            }
        }
        return files;
    }

    AwayTiming timing_;
    QTemporaryDir profile_;
    std::shared_ptr<testing::MemorySecretStore> secrets_ =
        std::make_shared<testing::MemorySecretStore>();
    testing::WebhookSink webhook_;
    testing::SmtpSink mail_{false, {"lunvex@example.org", kMailPassword}};
    QString date_;
};

TEST_F(AwayModeTest, AnOrderPlacedReachesTheWebhookAndTheMailSinksWithoutSecretsInTheProfile) {
    ASSERT_GT(mail_.Port(), 0) << "python3-aiosmtpd missing? (scripts/setup.sh)";
    ASSERT_NO_FATAL_FAILURE(SetUpChannels());
    ASSERT_NO_FATAL_FAILURE(SignInQueryAndBook());
    Click(Controls().startGrabButton);

    // The UI thread keeps running: the order's notice reaches away mode through it.
    (void)QTest::qWaitFor([&] { return webhook_.WaitForArrivals(0).size() >= 2; }, 30000);
    const std::vector<testing::WebhookSink::Arrival> arrivals = webhook_.WaitForArrivals(0);
    ASSERT_EQ(arrivals.size(), 2u)
        << Controls().grabLog->RawText().toStdString() << watcher_.Texts().join(' ').toStdString();
    const std::string mail = mail_.NextMail();
    const auto mailSeen = std::chrono::system_clock::now();
    const std::vector<sim::OrderInfo> orders = sim_.Orders("traveller");
    ASSERT_EQ(orders.size(), 1u);

    QJsonParseError error{};
    const QJsonObject body =
        QJsonDocument::fromJson(QByteArray::fromStdString(arrivals[1].body), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << arrivals[1].body;
    EXPECT_EQ(body["train"].toString(), "G101");
    EXPECT_EQ(body["no"].toString().toStdString(), orders[0].sequenceNo);
    EXPECT_EQ(body["deadline"].toString().toStdString(), orders[0].loseTime + "（北京时间）");
    EXPECT_EQ(body["who"].toString(), kPassengerName);
    EXPECT_EQ(body["pay"].toString().toStdString(), UnfinishedOrderPageUrl(sim_.BaseUrl()));
    // The text's line breaks came through the JSON escaped; the seat read from the order list.
    EXPECT_TRUE(body["msg"].toString().contains("\n订单号：" + body["no"].toString()));
    EXPECT_TRUE(body["msg"].toString().contains(QStringLiteral(" 二等座\n")))  // the class bought
        << body["msg"].toString().toStdString();
    EXPECT_TRUE(body["msg"].toString().contains(QString("座位：") + kPassengerName + " "))
        << body["msg"].toString().toStdString();

    const std::size_t bodyAt = mail.find("\r\n\r\n");
    ASSERT_NE(bodyAt, std::string::npos) << mail;
    const std::string text =
        QByteArray::fromBase64(QByteArray::fromStdString(mail.substr(bodyAt + 4))).toStdString();
    for (const std::string& part :
         {std::string("G101"), std::string("二等座"), orders[0].sequenceNo, orders[0].loseTime}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }
    // Neither message carries the account's password, the mail password or the session cookie.
    for (const std::string& sent : {arrivals[1].body, mail, text}) {
        for (const char* secret : {"pw-traveller", kMailPassword, "JSESSIONID"}) {
            EXPECT_EQ(sent.find(secret), std::string::npos) << secret << " in " << sent;
        }
    }

    const std::vector<sim::LoggedRequest> confirmations = Requests(kConfirmPath);
    ASSERT_EQ(confirmations.size(), 1u);
    const auto delay = [&](std::chrono::system_clock::time_point at) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(at -
                                                                     confirmations[0].serviceTime)
            .count();
    };
    std::cout << "away delay after the order: webhook " << delay(arrivals[1].at)
              << " ms, mail (seen by the test) " << delay(mailSeen) << " ms\n";
    RecordProperty("webhookDelayMs", static_cast<int>(delay(arrivals[1].at)));
    RecordProperty("mailDelayMs", static_cast<int>(delay(mailSeen)));

    EXPECT_EQ(secrets_->secrets[kWebhookUrlSecret], webhook_.Url());
    EXPECT_EQ(secrets_->secrets[kMailPasswordSecret], kMailPassword);
    const std::map<QString, QByteArray> files = ProfileFiles();
    EXPECT_TRUE(files.count(profile_.filePath("away-settings.json")));
    for (const auto& [path, bytes] : files) {
        EXPECT_FALSE(bytes.contains(kMailPassword)) << path.toStdString();
        EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(webhook_.Url())))
            << path.toStdString();
    }
}

// The simulator gives 10 min 10 s to pay: the reminder, 10 minutes before the deadline, is due
// 10 s after the order.
class AwayReminderTest : public AwayModeTest {
protected:
    void SetUp() override {
        AwayModeTest::SetUp();
        sim_.SetPaymentTime(std::chrono::minutes(10) + std::chrono::seconds(10));
    }

    enum class Then { kLeaveUnpaid, kPay, kCancel };

    // Places the order with the webhook alone; then leaves it, pays it in the simulator or
    // cancels it through the client once its message came. Returns the titles of the webhook's
    // messages up to a marker order's message, which the payment watch's lane sends only after the
    // reminder's check.
    std::vector<QString> TitlesAfterOrder(Then then) {
        AwaySettings settings;
        settings.webhook.enabled = true;
        settings.webhook.url = webhook_.Url();
        state_->away->SetSettings(settings);
        EXPECT_NO_FATAL_FAILURE(SignInQueryAndBook());
        Click(Controls().startGrabButton);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return webhook_.WaitForArrivals(0).size() >= 1; }, 30000));
        const std::vector<sim::OrderInfo> orders = sim_.Orders("traveller");
        EXPECT_EQ(orders.size(), 1u);
        if (then == Then::kPay && !orders.empty()) {
            EXPECT_TRUE(sim_.PayOrder(orders[0].sequenceNo));
        }
        if (then == Then::kCancel && !orders.empty()) {
            EXPECT_TRUE(state_->client.CancelOrder(orders[0].sequenceNo).has_value());
        }
        // Read 1: the worker's pay deadline; 2: away mode's seats; 3: the reminder's check.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Requests(kUnfinishedPath).size() >= 3; }, 30000));
        OrderNotice marker;
        marker.trainCode = "MARK";
        state_->away->OrderConcluded(marker);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto arrivals = webhook_.WaitForArrivals(0);
                return !arrivals.empty() && arrivals.back().body.find("MARK") != std::string::npos;
            },
            30000));
        std::vector<QString> titles;
        for (const std::string& body : webhook_.WaitForBodies(0)) {
            titles.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(body))
                                 .object()["title"]
                                 .toString()
                                 .section(QLatin1Char(':'), 0, 0)
                                 .section(QStringLiteral("："), 0, 0));
        }
        return titles;
    }

    static constexpr const char* kUnfinishedPath = "/otn/queryOrder/queryMyOrderNoComplete";
};

TEST_F(AwayReminderTest, AnUnpaidOrderIsRemindedOfBeforeItsDeadline) {
    EXPECT_EQ(TitlesAfterOrder(Then::kLeaveUnpaid),
              (std::vector<QString>{"购票成功", "订单即将过期，请尽快支付", "购票成功"}));
    // Not before its time: 10 s after the order, less the deadline text's whole-second rounding.
    const auto arrivals = webhook_.WaitForArrivals(0);
    ASSERT_GE(arrivals.size(), 2u);
    EXPECT_GE(arrivals[1].at - arrivals[0].at, std::chrono::seconds(8));
    // The desk hears of it too: a line in the grab log naming the order, class and deadline.
    const sim::OrderInfo order = sim_.Orders("traveller").at(0);
    const QString line = QString::fromStdString(
        "订单即将过期，请尽快支付!订单号：" + order.sequenceNo + ",日期：" + date_.toStdString() +
        ",车次：G101,席别：二等座,支付截止：" + order.loseTime + "（北京时间）\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return GrabLog().contains(line); }, 10000))
        << GrabLog().toStdString();
}

TEST_F(AwayReminderTest, APaidOrderGetsNoReminder) {
    EXPECT_EQ(TitlesAfterOrder(Then::kPay), (std::vector<QString>{"购票成功", "购票成功"}));
}

TEST_F(AwayReminderTest, ACancelledOrderGetsNoReminder) {
    EXPECT_EQ(TitlesAfterOrder(Then::kCancel), (std::vector<QString>{"购票成功", "购票成功"}));
}

// No secret store: the user is told once, and the URL is kept for this run, in no file.
class NoSecretStoreTest : public AwayModeTest {
protected:
    NoSecretStoreTest() { secrets_->answer = SecretAnswer::kNoStore; }
};

TEST_F(NoSecretStoreTest, TheUserIsToldOnceAndTheSecretServesThisRunOnly) {
    // Kept twice; the third opening shows the second keeping has ended.
    for (int time = 0; time < 3; ++time) {
        auto done = std::make_shared<bool>(false);
        watcher_.SetDialogHandler([this, done](QDialog& dialog) {
            if (dialog.objectName() != "通知设置" || std::exchange(*done, true)) {
                return;
            }
            dialog.findChild<QCheckBox*>("启用网络钩子")->setChecked(true);
            dialog.findChild<QLineEdit*>("网络钩子地址")
                ->setText(QString::fromStdString(webhook_.Url()));
            QTimer::singleShot(0, &dialog, &QDialog::accept);
        });
        Click("通知设置按钮");
        ASSERT_TRUE(QTest::qWaitFor([&] { return *done; }, 10000));
    }
    EXPECT_EQ(watcher_.Count(), 1) << watcher_.Texts().join(' ').toStdString();
    EXPECT_TRUE(watcher_.Texts().join(' ').contains("只在本次运行中保留"));
    EXPECT_EQ(state_->away->Settings().webhook.url, webhook_.Url());
    for (const auto& [path, bytes] : ProfileFiles()) {
        EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(webhook_.Url())))
            << path.toStdString();
    }
}

// A webhook that holds the order's message, then refuses it twice, then takes it.
class AwayRetryTest : public AwayModeTest {
protected:
    AwayRetryTest() {
        timing_.retryDelays = {std::chrono::milliseconds(50), std::chrono::milliseconds(100)};
    }
};

TEST_F(AwayRetryTest, AHeldAndFailingWebhookDelaysNoOrderAndDeliversOnce) {
    AwaySettings settings;
    settings.webhook.enabled = true;
    settings.webhook.url = webhook_.Url();
    state_->away->SetSettings(settings);
    webhook_.HoldNext();
    webhook_.AnswerFirst({500, 500});
    ASSERT_NO_FATAL_FAILURE(SignInQueryAndBook());
    Click(Controls().startGrabButton);

    // The order is done and shown while its message still waits at the webhook.
    const testing::ShownRow row(*Controls().grabList, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->text(8).startsWith("已下单"); }, 30000))
        << row->text(8).toStdString();
    EXPECT_TRUE(Controls().grabLog->RawText().contains("购票成功!"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return webhook_.IsHolding(); }, 30000));
    EXPECT_TRUE(webhook_.WaitForArrivals(0).empty());
    webhook_.Release();

    ASSERT_TRUE(QTest::qWaitFor([&] { return webhook_.WaitForArrivals(0).size() >= 1; }, 30000));
    OrderNotice marker;
    marker.trainCode = "MARK";
    state_->away->OrderConcluded(marker);
    ASSERT_TRUE(QTest::qWaitFor([&] { return webhook_.WaitForArrivals(0).size() >= 2; }, 30000));
    const std::vector<std::string> bodies = webhook_.WaitForBodies(0);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_NE(bodies[0].find("G101"), std::string::npos) << bodies[0];
    EXPECT_NE(bodies[1].find("MARK"), std::string::npos) << bodies[1];
    EXPECT_EQ(webhook_.Requests(), 4);  // held then 500, 500, 200; the marker 200
}

TEST_F(AwayRetryTest, AWebhookThatNeverTakesTheMessageIsGivenUpWithOneLogLine) {
    AwaySettings settings;
    settings.webhook.enabled = true;
    settings.webhook.url = webhook_.Url();
    state_->away->SetSettings(settings);
    webhook_.AnswerFirst({503, 503, 503, 503});  // the first try and both retries
    ASSERT_NO_FATAL_FAILURE(SignInQueryAndBook());
    Click(Controls().startGrabButton);
    const auto log = [this] { return Controls().grabLog->RawText(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return log().contains("通知未能送达"); }, 30000))
        << log().toStdString();
    EXPECT_TRUE(log().contains("购票成功!"));
    // The next message goes through on the same lane: the given-up one was tried no more.
    OrderNotice marker;
    marker.trainCode = "MARK";
    state_->away->OrderConcluded(marker);
    ASSERT_TRUE(QTest::qWaitFor([&] { return webhook_.WaitForArrivals(0).size() >= 1; }, 30000));
    EXPECT_EQ(webhook_.Requests(), 5) << "three tries, the marker's refused once, then taken";
    EXPECT_EQ(log().count("通知未能送达"), 1) << log().toStdString();
    EXPECT_TRUE(log().contains("通知未能送达（网络钩子）：购票成功：G101 " + date_ + "，HTTP 503"))
        << log().toStdString();
}

// Grabbing that ends by itself reaches the channels ("抢票结束"), unless an order was told since
// it last ended: that order's message already says everything.
TEST(GrabAlertsAway, GrabbingEndedIsToldOnlyWhenNoOrderWasTold) {
    testing::WebhookSink sink;
    AwayNotifier away([] { return std::optional<std::vector<OrderRecord>>{}; },
                      "https://pay.example/");
    WebhookSettings hook;
    hook.enabled = true;
    hook.url = sink.Url();
    away.SetSettings({hook, {}});
    QWidget window;
    GrabAlerts alerts(window, DesktopNotifier{}, &away);

    alerts.GrabbingEnded();
    ASSERT_EQ(sink.WaitForBodies(1).size(), 1u);
    OrderNotice order;
    order.placed = true;
    order.trainCode = "G101";
    order.orderId = "E1";
    alerts.OrderConcluded(order);
    alerts.GrabbingEnded();  // after the order: nothing more to say
    OrderNotice marker = order;
    marker.trainCode = "MARK";
    away.OrderConcluded(marker);
    const std::vector<std::string> bodies = sink.WaitForBodies(3);
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_NE(bodies[0].find("抢票结束"), std::string::npos) << bodies[0];
    EXPECT_NE(bodies[1].find("购票成功"), std::string::npos) << bodies[1];
    EXPECT_NE(bodies[2].find("MARK"), std::string::npos) << bodies[2];
}

}  // namespace
}  // namespace lunvex
