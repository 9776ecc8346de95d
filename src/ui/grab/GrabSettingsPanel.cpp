/*
 * Builds the grab page's settings controls and passes each change on to what acts on it: the
 * engine's pacing, the away notifier, the timed start and the settings file. Construction loads
 * the saved settings, fills the controls and starts a one-second refresh of the clock offset. A
 * start asks StartLaterIfChosen first, which arms timedStart_ and locks the entry until it fires
 * or is cancelled. Start times are shown as China Standard Time and compared with the service's
 * clock, estimated as the local clock plus an offset.
 */
#include "ui/grab/GrabSettingsPanel.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>
#include <utility>

#include "away/AwaySettingsFile.h"
#include "grab/GrabEngine.h"
#include "ui/AppState.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/MessageBox.h"
#include "ui/TypedDateEntry.h"
#include "ui/grab/AwaySettingsDialog.h"
#include "ui/grab/PacingDialog.h"

namespace lunvex {

namespace {

// What the user is told of the store's answer, on keeping the secrets (`saving`) or on reading
// them at the start; empty for kDone.
QString StoreAnswerText(SecretAnswer answer, bool saving) {
    // Begins with a full-width colon, so it joins directly onto the cause named in the cases
    // below.
    const QString thisRunOnly =
        saving ? QStringLiteral("：Webhook 地址和邮件密码只在本次运行中保留，不会写入文件。")
               : QStringLiteral("：Webhook 地址和邮件密码本次无法读取。");
    switch (answer) {
        case SecretAnswer::kDone:
            return {};
        case SecretAnswer::kNoStore:
            return QStringLiteral("未找到系统密钥环") + thisRunOnly;
        case SecretAnswer::kRefused:
            return QStringLiteral("系统密钥环拒绝了请求") + thisRunOnly;
        case SecretAnswer::kLocked:
            return QStringLiteral("系统密钥环已锁定") + thisRunOnly;
        case SecretAnswer::kAsking:
            return saving ? QStringLiteral(
                                "系统密钥环正在询问（请在它的窗口中回答）：确认保存之前，"
                                "Webhook 地址和邮件密码只在本次运行中保留，不会写入文件。")
                          : QStringLiteral("系统密钥环正在等待解锁") + thisRunOnly;
    }
    // The switch has no default, so a compiler can warn of an enumerator left out; this covers a
    // value outside the list.
    return {};
}

}  // namespace

namespace {

using namespace std::chrono;

// Both writes and parses the time in the settings file, so a changed format would no longer read
// times already saved.
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The service keeps China Standard Time.
QTimeZone ServiceZone() {
    return QTimeZone(8 * 3600);
}

// `millis` counts from the Unix epoch, as Qt does; WallClock has to count from the same one.
WallClock::time_point FromMillis(qint64 millis) {
    return WallClock::time_point(duration_cast<WallClock::duration>(milliseconds(millis)));
}

}  // namespace

GrabSettingsPanel::GrabSettingsPanel(MainWindow& window, const MainWindowControls& controls,
                                     AppState& state, GrabEngine& engine, Hooks hooks)
    : QObject(&window),
      state_(state),
      engine_(engine),
      hooks_(std::move(hooks)),
      settings_(LoadGrabSettings(state.profileFolder)),
      timedStart_(state.client.ServiceClock(), [&state] { state.client.CheckSession(); }) {
    engine_.Pacing().Set(settings_.pacing);
    // The controls come before the two steps below: ShowStartTime does nothing without startTime_,
    // and the away message needs awayButton_ as its parent. RestoreAwaySettings may also log, so
    // hooks_.log must work during construction.
    BuildControls(*controls.spareFrame);
    RestoreAwaySettings();
    ShowStartTime(settings_.timedStartTime);
    connect(&offsetTimer_, &QTimer::timeout, this, &GrabSettingsPanel::ShowClockOffset);
    offsetTimer_.start(1000);
    // The timer's first tick is a second away; this fills the label until then.
    ShowClockOffset();
}

// The armed callback and the log sink both hold `this`, so both are withdrawn while the members
// they use still exist.
GrabSettingsPanel::~GrabSettingsPanel() {
    timedStart_.Cancel();
    if (state_.away) {
        state_.away->SetLogSink(nullptr);  // waits for a line being logged
    }
}

// `frame` owns the controls; the panel keeps plain pointers, which hold only while the frame
// lives.
void GrabSettingsPanel::BuildControls(QWidget& frame) {
    settingsButton_ = new QPushButton(QStringLiteral("抢票设置"), &frame);
    settingsButton_->setObjectName(QStringLiteral("超级按钮10"));
    settingsButton_->setGeometry(8, 150, 84, 28);
    connect(settingsButton_, &QPushButton::clicked, this, &GrabSettingsPanel::OnOpenPacingDialog);

    if (state_.away) {
        awayButton_ = new QPushButton(QStringLiteral("通知设置"), &frame);
        awayButton_->setObjectName(QStringLiteral("通知设置按钮"));
        awayButton_->setGeometry(8, 114, 84, 28);
        awayButton_->setToolTip(QStringLiteral("抢到票时通过网络钩子或邮件通知手机"));
        connect(awayButton_, &QPushButton::clicked, this, &GrabSettingsPanel::OnOpenAwayDialog);
    }

    clockOffset_ = new QLabel(&frame);
    clockOffset_->setObjectName(QStringLiteral("透明标签21"));
    clockOffset_->setGeometry(100, 150, 236, 28);
    clockOffset_->setAutoFillBackground(true);

    timedStartBox_ = new QCheckBox(QStringLiteral("定时开抢"), &frame);
    timedStartBox_->setObjectName(QStringLiteral("选择框1"));
    timedStartBox_->setGeometry(8, 186, 84, 28);
    timedStartBox_->setAutoFillBackground(true);
    timedStartBox_->setToolTip(QStringLiteral("按服务器时间（北京时间）开始抢票"));

    startTime_ = new QDateTimeEdit(&frame);
    startTime_->setObjectName(QStringLiteral("日期框5"));
    startTime_->setGeometry(100, 186, 180, 28);
    startTime_->setDisplayFormat(kDateTimeFormat);
    TypedDateEntry::Install(*startTime_);
    startTime_->setToolTip(QStringLiteral("服务器时间（北京时间）"));
    // Connected after the set-up above, so that building the control saves nothing.
    connect(startTime_, &QDateTimeEdit::dateTimeChanged, this, &GrabSettingsPanel::SaveSettings);
}

// The next moment, on the service's clock, with the given time of day.
void GrabSettingsPanel::ShowStartTime(const std::string& timeOfDay) {
    if (startTime_ == nullptr) {
        return;
    }
    // Without an estimate the local clock stands in for the service's.
    const std::optional<ClockOffset> offset = state_.client.ServiceClock().Estimate();
    const qint64 nowMillis = QDateTime::currentMSecsSinceEpoch() +
                             (offset ? duration_cast<milliseconds>(offset->offset).count() : 0);
    const QDateTime serviceNow = QDateTime::fromMSecsSinceEpoch(nowMillis, ServiceZone());
    QDateTime start(serviceNow.date(),
                    QTime::fromString(QString::fromStdString(timeOfDay), kTimeFormat),
                    ServiceZone());
    // At service time 09:00 a saved 10:00:00 stays today and 08:00:00 moves to tomorrow; a time
    // equal to now moves too. An unreadable time counts as midnight and so becomes the next
    // midnight.
    if (start <= serviceNow) {
        start = start.addDays(1);
    }
    // Without the blocker, showing the loaded time would trigger SaveSettings.
    const QSignalBlocker noSave(startTime_);
    // The date and time go in without their zone, so the edit shows the service's digits
    // unconverted; StartLaterIfChosen attaches the zone again.
    startTime_->setDateTime(QDateTime(start.date(), start.time()));
}

GrabSettingsControls GrabSettingsPanel::Controls() const {
    return {settingsButton_, awayButton_, timedStartBox_, startTime_, clockOffset_};
}

bool GrabSettingsPanel::StartLaterIfChosen() {
    if (timedStartBox_ == nullptr || !timedStartBox_->isChecked() || startTime_ == nullptr) {
        return false;
    }
    const QDateTime shown = startTime_->dateTime();
    const QTime time = shown.time();  // whole seconds, as shown
    // The digits are read as service time whatever zone the computer keeps: 08:00:00 shown is
    // 00:00:00 UTC.
    const QDateTime serviceStart(shown.date(), QTime(time.hour(), time.minute(), time.second()),
                                 ServiceZone());
    const std::optional<ClockOffset> offset = state_.client.ServiceClock().Estimate();
    const WallClock::time_point serviceNow =
        WallClock::now() + (offset ? offset->offset : microseconds(0));
    const WallClock::time_point start = FromMillis(serviceStart.toMSecsSinceEpoch());
    const std::string startText = shown.toString(kDateTimeFormat).toStdString();
    // With an offset of +2 s, a start at 08:00:00 counts as past once the local clock reads
    // 07:59:58. The answer is still true, because false would make the caller start grabbing at
    // once.
    if (start <= serviceNow) {
        hooks_.log("定时开抢时间" + startText + "已过，请重新设置\r\n");
        return true;
    }
    hooks_.log("定时开抢：北京时间" + startText + "开始抢票\r\n");
    SetTimedStartEditable(false);  // the armed time is the one shown
    // Grabbing starts directly in the callback, without waiting for the event loop. The widget
    // work is queued to the panel's own thread, the only place where widgets may be touched.
    timedStart_.Arm(start, [this] {
        engine_.StartGrabbing();
        QMetaObject::invokeMethod(this, &GrabSettingsPanel::OnTimedStartFired,
                                  Qt::QueuedConnection);
    });
    return true;
}

bool GrabSettingsPanel::IsTimedStartArmed() const {
    return timedStart_.IsArmed();
}

// The box stays ticked, unlike after firing, so the next start arms the timed start again.
void GrabSettingsPanel::CancelTimedStart() {
    timedStart_.Cancel();
    SetTimedStartEditable(true);
}

// Fired once: the box is unticked, so the next start is at once unless the user arms again.
void GrabSettingsPanel::OnTimedStartFired() {
    SetTimedStartEditable(true);
    if (timedStartBox_ != nullptr) {
        timedStartBox_->setChecked(false);
    }
    // This hook may be left empty; hooks_.log may not, as it is called without a check.
    if (hooks_.timedStartFired) {
        hooks_.timedStartFired();
    }
}

void GrabSettingsPanel::SetTimedStartEditable(bool editable) {
    // The casts give the braced list one element type, which the loop needs.
    for (QWidget* control :
         {static_cast<QWidget*>(timedStartBox_), static_cast<QWidget*>(startTime_)}) {
        if (control != nullptr) {
            control->setEnabled(editable);
        }
    }
}

void GrabSettingsPanel::OnOpenPacingDialog() {
    PacingDialog dialog(engine_.Pacing().Get(), settingsButton_);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Set before saving, because SaveSettings reads the pacing back from the engine.
    engine_.Pacing().Set(dialog.Settings());
    SaveSettings();
}

// Given-up sends are logged in the grab log.
void GrabSettingsPanel::RestoreAwaySettings() {
    if (!state_.away || !state_.secrets) {
        return;
    }
    const LoadedAwaySettings loaded = LoadAwaySettings(state_.profileFolder, *state_.secrets);
    state_.away->SetSettings(loaded.settings);
    // The sink holds `this` until the destructor clears it.
    state_.away->SetLogSink([this](const std::string& line) { hooks_.log(line); });
    QString text = StoreAnswerText(loaded.store, false);
    if (!loaded.lost.empty()) {
        // A trouble with the store and a list of lost secrets share one message, on separate
        // lines.
        text += (text.isEmpty() ? "" : "\n") + QString::fromStdString(LostSecretsText(loaded.lost));
    }
    if (!text.isEmpty()) {
        hooks_.log(text.toStdString() + "\r\n");
        // Once the window runs, like the other messages of the start.
        QTimer::singleShot(0, this, [this, text] { ShowMessage(awayButton_, text); });
    }
}

// While the store asks the user something, or when it cannot keep the secrets, they serve this
// run only; a late answer of the store is written to the log.
void GrabSettingsPanel::OnOpenAwayDialog() {
    // Needs state_.away; the button that leads here is built only when it is set.
    AwaySettingsDialog dialog(state_.away->Settings(), state_.away->PayUrl(), awayButton_);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const AwaySettings settings = dialog.Settings();
    // Applied before the store is asked, so the new settings work in this run whatever it answers.
    state_.away->SetSettings(settings);
    if (!state_.secrets) {
        return;
    }
    // A late answer may come after the panel is gone; the guarded pointer is then null and the
    // answer is dropped.
    const QPointer<GrabSettingsPanel> panel(this);
    TellSecretsAnswer(SaveAwaySettings(
        state_.profileFolder, settings, *state_.secrets, [panel](SecretAnswer answer) {
            if (panel) {
                const QString text = answer == SecretAnswer::kDone
                                         ? QStringLiteral("系统密钥环已保存 Webhook 地址和邮件密码")
                                         : StoreAnswerText(answer, true);
                panel->hooks_.log(text.toStdString() + "\r\n");
            }
        }));
}

void GrabSettingsPanel::TellSecretsAnswer(SecretAnswer answer) {
    // kDone is tested first and so never enters the set. Two kLocked answers show one message, and
    // a later kRefused shows its own.
    if (answer == SecretAnswer::kDone || !toldStoreAnswers_.insert(answer).second) {
        return;
    }
    ShowMessage(awayButton_, StoreAnswerText(answer, true));
}

void GrabSettingsPanel::ShowClockOffset() {
    if (clockOffset_ == nullptr) {
        return;
    }
    const std::optional<ClockOffset> offset = state_.client.ServiceClock().Estimate();
    clockOffset_->setText(offset ? QString::fromStdString(ClockOffsetText(*offset))
                                 : QStringLiteral("本机与北京时间的时差：未知"));
}

// Collects the pacing and the time of day from where they are in use, so callers need not update
// settings_ first. The date is not kept; ShowStartTime works out a new one.
void GrabSettingsPanel::SaveSettings() {
    settings_.pacing = engine_.Pacing().Get();
    if (startTime_ != nullptr) {
        settings_.timedStartTime = startTime_->time().toString(kTimeFormat).toStdString();
    }
    const std::string failure = SaveGrabSettings(state_.profileFolder, settings_);
    // A success resets the flag: failure, failure, success, failure logs two lines. Each edit of
    // the start time saves, so a lasting failure would otherwise fill the log.
    if (failure.empty()) {
        saveFailureTold_ = false;
    } else if (!std::exchange(saveFailureTold_, true)) {
        hooks_.log("抢票设置保存失败：" + failure + "\r\n");
    }
}

}  // namespace lunvex
