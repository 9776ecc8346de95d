// The grab page's settings frame: the pacing dialog reaching the engine and kept across a
// restart, the timed start armed, fired and cancelled from the page, and the clock offset shown.
#include <gtest/gtest.h>

#include <QFile>

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QTreeWidget>

#include "GrabRows.h"
#include "away/AwayNotifier.h"
#include "away/ClientOrderList.h"
#include "client/PaymentDetails.h"
#include "grab/GrabEngine.h"
#include "support/ListCells.h"
#include "support/MemorySecretStore.h"
#include "support/MessageBoxWatcher.h"
#include "ui/AppState.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/grab/GrabScreen.h"
#include "ui/grab/GrabSettingsPanel.h"
#include "ui/grab/PacingDialog.h"

namespace lunvex {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

class GrabSettingsPanelTest : public ::testing::Test {
protected:
    GrabSettingsPanelTest() : state("https://127.0.0.1:9") {
        state.profileFolder = profile.filePath("lunvex").toStdString();
    }

    MainWindow& Window() {
        if (!window) {
            window = std::make_unique<MainWindow>(state);
        }
        return *window;
    }
    GrabEngine& Engine() { return Window().findChild<GrabScreen*>()->Engine(); }
    QPushButton& StartButton() { return *Window().Controls().startGrabButton; }
    QPushButton& StopButton() { return *Window().Controls().stopGrabButton; }
    GrabSettingsControls Settings() {
        return Window().findChild<GrabScreen*>()->SettingsPanel().Controls();
    }
    template <typename T>
    T& Control(const char* name) {
        T* control = Window().Control<T>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
    QString Log() { return Window().Controls().grabLog->RawText(); }

    // Opens the pacing dialog, lets `fill` set it, and closes it with 确定 or 取消.
    void UsePacingDialog(const std::function<void(PacingDialog&)>& fill, bool confirm) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<PacingDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            fill(*dialog);
            dialog->findChild<QPushButton*>(confirm ? "超级按钮1" : "超级按钮2")->click();
        });
        Settings().pacingButton->click();
    }
    static void SetField(PacingDialog& dialog, const char* name, int value) {
        dialog.findChild<QSpinBox*>(name)->setValue(value);
    }
    // Sets the start time `fromNow` ahead of the local clock, in service time (UTC+8).
    void SetStartTime(milliseconds fromNow) {
        const QDateTime start = QDateTime::currentDateTimeUtc()
                                    .addMSecs(fromNow.count())
                                    .toTimeZone(QTimeZone(8 * 3600));
        Settings().startTimeEdit->setDateTime(QDateTime(start.date(), start.time()));
    }
    template <typename Done>
    static bool ProcessEventsUntil(Done done, int ms = 5000) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return done();
    }

    QTemporaryDir profile;
    AppState state;
    std::unique_ptr<MainWindow> window;
};

TEST_F(GrabSettingsPanelTest, ControlsSitInTheSpareFrame) {
    auto& frame = Control<QGroupBox>("分组框5");
    for (const char* name : {"超级按钮10", "选择框1", "日期框5", "透明标签21"}) {
        QWidget& control = Control<QWidget>(name);
        EXPECT_EQ(control.parentWidget(), &frame) << name;
        EXPECT_TRUE(frame.rect().contains(control.geometry())) << name;
    }
    EXPECT_EQ(Control<QPushButton>("超级按钮10").text(), "抢票设置");
    EXPECT_EQ(Control<QCheckBox>("选择框1").text(), "定时开抢");
    EXPECT_FALSE(Control<QCheckBox>("选择框1").isChecked());
}

// A pace faster than the floors is refused with a message and the dialog stays open with what
// was typed; the dialog says what a fast pace risks.
TEST_F(GrabSettingsPanelTest, PausesBelowTheirFloorAreRefused) {
    testing::MessageBoxWatcher watcher;
    PacingDialog dialog(PacingSettings{}, &Window());
    dialog.show();
    auto* note = dialog.findChild<QLabel*>("风险提示");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains("封禁")) << note->text().toStdString();
    EXPECT_TRUE(QRect(QPoint(), dialog.size()).contains(note->geometry()));

    struct Case {
        int queryPause;
        int failedQueryPause;
    };
    for (const Case& c : {Case{10, 5000}, Case{200, 0}, Case{99, 999}}) {
        SCOPED_TRACE(c.queryPause);
        watcher.Clear();
        SetField(dialog, "编辑框1", c.queryPause);
        SetField(dialog, "编辑框3", c.failedQueryPause);
        dialog.findChild<QPushButton*>("超级按钮1")->click();
        ASSERT_EQ(watcher.Count(), 1);
        EXPECT_EQ(watcher.Texts()[0],
                  "查询间隔不能少于100毫秒，查询失败后等待不能少于1000毫秒。"
                  "过快的查询会让服务封禁本机地址。");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.findChild<QSpinBox*>("编辑框1")->value(), c.queryPause);
    }
    watcher.Clear();
    SetField(dialog, "编辑框1", 100);
    SetField(dialog, "编辑框2", 30);
    SetField(dialog, "编辑框3", 1000);
    dialog.findChild<QPushButton*>("超级按钮1")->click();
    EXPECT_EQ(watcher.Count(), 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Settings(), (PacingSettings{100ms, 30, 1000ms}));
}

TEST_F(GrabSettingsPanelTest, ThePaceSetInTheDialogReachesTheEngineAndOutlivesARestart) {
    EXPECT_EQ(Engine().Pacing().Get(), PacingSettings{});  // nothing kept yet: the defaults
    UsePacingDialog(
        [](PacingDialog& dialog) {
            SetField(dialog, "编辑框1", 350);
            SetField(dialog, "编辑框2", 40);
            SetField(dialog, "编辑框3", 8000);
        },
        true);
    const PacingSettings set{350ms, 40, 8000ms};
    EXPECT_EQ(Engine().Pacing().Get(), set);
    UsePacingDialog([](PacingDialog& dialog) { SetField(dialog, "编辑框1", 5); }, false);
    EXPECT_EQ(Engine().Pacing().Get(), set);  // 取消 changes nothing
    SetStartTime(3h);
    const QString startTime = Settings().startTimeEdit->time().toString("HH:mm:ss");

    window.reset();  // the program ends and starts again
    EXPECT_EQ(Engine().Pacing().Get(), set);
    EXPECT_EQ(Settings().startTimeEdit->time().toString("HH:mm:ss"), startTime);
    UsePacingDialog(
        [](PacingDialog& dialog) {
            EXPECT_EQ(dialog.findChild<QSpinBox*>("编辑框1")->value(), 350);
            EXPECT_EQ(dialog.findChild<QSpinBox*>("编辑框2")->value(), 40);
            EXPECT_EQ(dialog.findChild<QSpinBox*>("编辑框3")->value(), 8000);
        },
        false);
}

TEST_F(GrabSettingsPanelTest, TimedStartWaitsForItsTimeAndStopCancelsIt) {
    const GrabRowId row = state.grabList.AppendRow(testing::MakeRow({}));
    Settings().timedStartBox->setChecked(true);

    SetStartTime(-1min);
    StartButton().click();
    EXPECT_TRUE(ProcessEventsUntil([&] { return Log().contains("已过，请重新设置"); }, 5000));
    EXPECT_TRUE(StartButton().isEnabled());

    SetStartTime(1h);
    StartButton().click();
    EXPECT_TRUE(ProcessEventsUntil([&] { return Log().contains("定时开抢：北京时间"); }, 5000));
    EXPECT_FALSE(StartButton().isEnabled());
    EXPECT_FALSE(Settings().startTimeEdit->isEnabled());  // armed with the time shown
    // The rows wait for the armed start; 停止抢票 can cancel it.
    EXPECT_EQ(state.grabList.State(row), (RowState{RowStatus::kArmed, {}}));
    const QAbstractItemView& grabList = *Window().Controls().grabList;
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return testing::ShownCell(grabList, 0, 8) == QStringLiteral("等待定时开始"); },
        5000));
    EXPECT_TRUE(StopButton().isEnabled());
    StopButton().click();
    EXPECT_TRUE(StartButton().isEnabled());
    EXPECT_TRUE(Settings().startTimeEdit->isEnabled());
    EXPECT_EQ(state.grabList.State(row), RowState{});
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return testing::ShownCell(grabList, 0, 8).isEmpty(); }, 5000));

    // Whole seconds only: the start is set 2 to 3 s ahead.
    SetStartTime(3s);
    const QDateTime shown = Settings().startTimeEdit->dateTime();
    const QTime wholeSeconds(shown.time().hour(), shown.time().minute(), shown.time().second());
    const qint64 startMillis =
        QDateTime(shown.date(), wholeSeconds, QTimeZone(8 * 3600)).toMSecsSinceEpoch();
    StartButton().click();
    EXPECT_FALSE(Log().contains("抢票开始！"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Log().contains("抢票开始！"); }, 6000));
    // This service cannot be reached, so the local clock counts.
    EXPECT_GE(QDateTime::currentMSecsSinceEpoch(), startMillis);
    EXPECT_LE(QDateTime::currentMSecsSinceEpoch(), startMillis + 1000);
    EXPECT_EQ(Engine().WorkerRows(), std::vector<GrabRowId>{row});
    // Fired once: the box is free and unticked again, so the next start is at once.
    EXPECT_TRUE(ProcessEventsUntil([&] { return Settings().timedStartBox->isEnabled(); }));
    EXPECT_FALSE(Settings().timedStartBox->isChecked());
    EXPECT_FALSE(StartButton().isEnabled());
    EXPECT_TRUE(StopButton().isEnabled());
    StopButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Engine().LiveWorkerCount() == 0; }, 5000));
    StartButton().click();
    EXPECT_FALSE(Log().endsWith("已过，请重新设置\r\n"));
    EXPECT_TRUE(Engine().IsRunning()) << "started at once, not refused as past";
    StopButton().click();
}

TEST_F(GrabSettingsPanelTest, TheLabelShowsTheClockOffsetOnceRepliesHaveDates) {
    Window();
    EXPECT_EQ(Settings().clockOffsetLabel->text(), "本机与北京时间的时差：未知");
    // Two replies of a service 0.8 s behind, written just before and just after its second
    // changed.
    const auto at = [](milliseconds serviceMoment) {
        const WallClock::time_point sent =
            WallClock::time_point(duration_cast<WallClock::duration>(serviceMoment + 800ms));
        const std::time_t seconds = WallClock::to_time_t(
            WallClock::time_point(duration_cast<WallClock::duration>(serviceMoment)));
        std::tm parts{};
        gmtime_r(&seconds, &parts);
        char date[64];
        std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &parts);
        return ReplyTiming{sent, sent + 1ms, date};
    };
    state.client.ServiceClock().AddSample(at(1800000000000ms - 2ms));
    state.client.ServiceClock().AddSample(at(1800000001000ms + 2ms));
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return Settings().clockOffsetLabel->text() == "本机比北京时间约快0.8秒（±0.01秒）";
    }));
}

// A save the disk refuses (here a folder that cannot be made, under a plain file) keeps the
// pace in use, says so once in the log, and a later save that works clears the way for the next
// failure to be told again.
TEST_F(GrabSettingsPanelTest, AFailedSaveIsToldOnceInTheLog) {
    QFile blocker(profile.filePath("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    state.profileFolder = profile.filePath("plain-file/lunvex").toStdString();
    for (int pause : {300, 400}) {
        UsePacingDialog([pause](PacingDialog& dialog) { SetField(dialog, "编辑框1", pause); },
                        true);
        EXPECT_EQ(Engine().Pacing().Get().queryPause, milliseconds(pause));
    }
    EXPECT_EQ(Log().count(QStringLiteral("抢票设置保存失败：")), 1) << Log().toStdString();
}

// The secret store asks the user something (a new keyring's password) while the away settings
// are kept, and nobody answers before the program ends: the user was told the secrets serve this
// run only, and the next start names each one to enter again.
TEST_F(GrabSettingsPanelTest, SecretsTheStoreNeverConfirmedAreAskedForAgainAtTheNextStart) {
    const auto start = [this](std::shared_ptr<testing::MemorySecretStore> store) {
        window.reset();
        state.secrets = store;
        state.away = std::make_shared<AwayNotifier>(UnfinishedOrderQuery(state.client),
                                                    UnfinishedOrderPageUrl(state.client.BaseUrl()));
        Window();
    };
    auto asking = std::make_shared<testing::MemorySecretStore>();
    asking->answer = SecretAnswer::kAsking;
    testing::MessageBoxWatcher watcher;
    start(asking);
    watcher.SetDialogHandler([](QDialog& dialog) {
        dialog.findChild<QCheckBox*>("启用网络钩子")->setChecked(true);
        dialog.findChild<QLineEdit*>("网络钩子地址")->setText("https://push.example.test/t/9f");
        dialog.findChild<QLineEdit*>("邮件密码")->setText("mail-pw-unconfirmed");
        dialog.accept();
    });
    Control<QPushButton>("通知设置按钮").click();
    ASSERT_TRUE(watcher.WaitForCount(1));
    EXPECT_TRUE(watcher.Texts()[0].startsWith("系统密钥环正在询问"))
        << watcher.Texts()[0].toStdString();
    EXPECT_EQ(state.away->Settings().webhook.url, "https://push.example.test/t/9f");
    EXPECT_EQ(asking->asked.size(), 2u);

    watcher.Clear();
    start(std::make_shared<testing::MemorySecretStore>());
    ASSERT_TRUE(watcher.WaitForCount(1));
    EXPECT_EQ(watcher.Texts()[0], "Webhook 地址未保存，请重新填写\n邮件密码未保存，请重新填写");
    EXPECT_TRUE(Log().contains("Webhook 地址未保存，请重新填写")) << Log().toStdString();
    EXPECT_EQ(state.away->Settings().webhook.url, "");
}

}  // namespace
}  // namespace lunvex
