// The QR road through the real windows against the simulator: 扫码登录, the code, the phone's
// scan and confirmation, the passengers, and an order; a lapsed code renewed; Escape ending the
// polling. The requests are checked in the simulator's log.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ui/account/QrSignInPanel.h"
#include "ui/account/SimulatedWindow.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;

// Drives sign-in by QR code through the application's window, with a simulator standing for both
// the ticket server and the phone. SetUp adds an account with two passengers and finds the panel.
// A test then opens the panel, takes the newest code's id from WaitForCode and passes it to
// ScanAndConfirm, which plays the phone's two steps in turn. Spies on the panel's signals have to
// exist before the action that raises them, since a QSignalSpy records nothing emitted earlier.
// The simulator's request log then shows what was sent and in what order.
class QrSignInTest : public testing::SimulatedWindow {
protected:
    // The base SetUp runs first because the lines after it use the simulator and the window.
    void SetUp() override {
        SimulatedWindow::SetUp();
        sim_.AddAccount("traveller", "pw-traveller",
                        {{.name = "张三", .sexCode = "M", .idNo = "110101199001011234"},
                         {.name = "李四", .sexCode = "F", .idNo = "310101198502023456"}});
        panel_ = window_->findChild<QrSignInPanel*>();
        ASSERT_NE(panel_, nullptr);
    }

    QString StateLine() const {
        return window_->findChild<QLabel*>(QStringLiteral("qrStateLabel"))->text();
    }
    QWidget* PanelWidget() const {
        return window_->findChild<QWidget*>(QStringLiteral("qrSignInPanel"));
    }

    // Waits until `count` codes have been shown; returns the latest code's id.
    std::string WaitForCode(QSignalSpy& shown, int count) {
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions need a void function and
        // this one returns the id. The count is cumulative over the spy's life, so a second code
        // is awaited with 2 on the same spy.
        EXPECT_TRUE(WaitFor([&] { return shown.count() >= count; }, 10000));
        EXPECT_FALSE(window_->findChild<QLabel*>(QStringLiteral("qrPicture"))->pixmap().isNull());
        return sim_.LatestQrCode();
    }

    // The phone scans (the panel says so), then confirms; the passengers are then listed.
    void ScanAndConfirm(const std::string& uuid) {
        // These ASSERTs leave only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop as well.
        ASSERT_TRUE(sim_.ScanQrCode(uuid));
        ASSERT_TRUE(WaitFor([&] { return StateLine() == "已扫描，请在手机上确认"; }, 10000))
            << StateLine().toStdString();
        // Created before the confirmation, so that the signal cannot slip by before wait() listens
        // for it.
        QSignalSpy passengers(window_->findChild<LoginScreen*>(), &LoginScreen::passengersShown);
        ASSERT_TRUE(sim_.ConfirmQrCode(uuid, "traveller"));
        ASSERT_TRUE(passengers.wait(10000));
        EXPECT_EQ(Controls().passengerList->topLevelItemCount(), 2);
        EXPECT_FALSE(PanelWidget()->isVisible());
        EXPECT_FALSE(Controls().signInButton->isEnabled());
        EXPECT_FALSE(Find("qrSignInButton")->isEnabled());
    }

    QrSignInPanel* panel_ = nullptr;
};

TEST_F(QrSignInTest, ScannedAndConfirmedThenAGrabOrders) {
    const QString date = TravelInThreeDays();
    AddMorningTrain(date, "G101", {{"O", "有"}});
    QSignalSpy shown(panel_, &QrSignInPanel::codeShown);
    Click("qrSignInButton");
    EXPECT_TRUE(PanelWidget()->isVisible());
    EXPECT_FALSE(Controls().captchaPanel->isVisible());
    EXPECT_EQ(window_->findChild<QLabel*>(QStringLiteral("qrHintLabel"))->text(),
              "请使用12306手机客户端扫码登录");
    const std::string uuid = WaitForCode(shown, 1);
    // A few polls while the code waits for the phone.
    QSignalSpy states(panel_, &QrSignInPanel::stateShown);
    // The spy was made after the code appeared, so both counted states come from later polls.
    ASSERT_TRUE(WaitFor([&] { return states.count() >= 2; }, 10000));
    EXPECT_EQ(StateLine(), "等待扫码");
    ASSERT_NO_FATAL_FAILURE(ScanAndConfirm(uuid));
    EXPECT_TRUE(state_->session.IsSignedIn());

    ASSERT_NO_FATAL_FAILURE(
        QueryTrainsBetween(QStringLiteral("北京|BJP"), QStringLiteral("上海|SHH")));
    BookGridRow(1);
    ASSERT_EQ(testing::ShownRowCount(*Controls().grabList), 1);
    Click(Controls().startGrabButton);
    ASSERT_TRUE(WaitFor([&] { return GrabLog().contains("购票成功"); }, 30000))
        << GrabLog().toStdString();
    ASSERT_EQ(sim_.Orders("traveller").size(), 1u);

    // The requests: one code, checks spaced about a second or more, then the hand-off in order,
    // the newapptk that uamtk gave going to uamauthclient.
    std::vector<sim::LoggedRequest> road;
    // Keeps the log's order while dropping unrelated requests. userLogin counts only as a GET, the
    // form the hand-off uses.
    for (const sim::LoggedRequest& request : sim_.RequestLog()) {
        if (request.path.starts_with("/passport/") || request.path == "/otn/uamauthclient" ||
            (request.path == "/otn/login/userLogin" && request.method == "GET")) {
            road.push_back(request);
        }
    }
    // Guards the indexing from the end below, which reaches back four entries.
    ASSERT_GE(road.size(), 6u);
    EXPECT_EQ(road.front().path, "/passport/web/create-qr64");
    EXPECT_EQ(road.front().body, "appid=otn");
    EXPECT_EQ(Requests("/passport/web/create-qr64").size(), 1u);
    const std::vector<sim::LoggedRequest> checks = Requests("/passport/web/checkqr");
    ASSERT_GE(checks.size(), 3u);
    for (std::size_t i = 0; i < checks.size(); ++i) {
        EXPECT_EQ(checks[i].body, "uuid=" + uuid + "&appid=otn");
        if (i > 0) {
            // The 950ms floor leaves 50ms of slack under a one-second interval. The first check
            // has no predecessor to measure from.
            EXPECT_GE(checks[i].serviceTime - checks[i - 1].serviceTime, 950ms) << i;
        }
    }
    const std::size_t n = road.size();
    EXPECT_EQ(road[n - 4].path, "/passport/web/checkqr");
    EXPECT_EQ(road[n - 3].path, "/otn/login/userLogin");
    EXPECT_EQ(road[n - 2].path, "/passport/web/auth/uamtk");
    EXPECT_EQ(road[n - 2].body, "appid=otn");
    EXPECT_EQ(road[n - 1].path, "/otn/uamauthclient");
    EXPECT_TRUE(road[n - 1].body.starts_with("tk=")) << road[n - 1].body;
    // "tk=" is three characters long, so a longer body proves that a token follows it.
    EXPECT_GT(road[n - 1].body.size(), 3u);
    EXPECT_TRUE(Requests("/otn/passcodeNew/getPassCodeNew").empty()) << "no captcha on this road";
    EXPECT_TRUE(watcher_.Texts().isEmpty()) << watcher_.Texts().join('\n').toStdString();
}

TEST_F(QrSignInTest, ALapsedCodeIsRenewedByEnterThenSignsIn) {
    QSignalSpy shown(panel_, &QrSignInPanel::codeShown);
    // Alt+Q on the window opens the panel here, covering the keyboard way in where the other tests
    // click.
    QTest::keyClick(window_.get(), Qt::Key_Q, Qt::AltModifier);
    const std::string first = WaitForCode(shown, 1);
    // Moves the simulator's clock, so the code lapses without three real minutes passing.
    sim_.AdvanceClock(3min);
    ASSERT_TRUE(WaitFor([&] { return StateLine().startsWith("二维码已过期"); }, 10000))
        << StateLine().toStdString();
    QTest::keyClick(PanelWidget(), Qt::Key_Return);
    const std::string second = WaitForCode(shown, 2);
    EXPECT_NE(second, first);
    // Exactly two creations: one for Alt+Q and one for Enter, so the lapse itself fetched no extra
    // code.
    EXPECT_EQ(Requests("/passport/web/create-qr64").size(), 2u);
    ASSERT_NO_FATAL_FAILURE(ScanAndConfirm(second));
}

TEST_F(QrSignInTest, EscapeEndsThePolling) {
    QSignalSpy shown(panel_, &QrSignInPanel::codeShown);
    Click("qrSignInButton");
    WaitForCode(shown, 1);
    QSignalSpy states(panel_, &QrSignInPanel::stateShown);
    // One shown state proves that polling had begun before Escape is pressed.
    ASSERT_TRUE(WaitFor([&] { return states.count() >= 1; }, 10000));
    QTest::keyClick(PanelWidget(), Qt::Key_Escape);
    EXPECT_FALSE(PanelWidget()->isVisible());
    // A check already on its way may still arrive; none is sent after it.
    const std::size_t sent = Requests("/passport/web/checkqr").size();
    // The condition is never true, so this waits out the full 2.5 seconds. At about one check a
    // second, polling still alive would send two or more in that time and exceed the one allowed
    // below.
    WaitFor([] { return false; }, 2500);
    EXPECT_LE(Requests("/passport/web/checkqr").size(), sent + 1);
    // Still the one state from before Escape: an answer arriving late is not shown.
    EXPECT_EQ(states.count(), 1);
    EXPECT_TRUE(Find("qrSignInButton")->isEnabled());
}

}  // namespace
}  // namespace lunvex
