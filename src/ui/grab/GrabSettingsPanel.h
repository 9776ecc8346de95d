#pragma once
// The grab page's settings, in its spare frame 分组框5: the "抢票设置" button (the pacing
// dialog), the timed start (选择框1 "定时开抢" and the service time in 日期框5) and the local
// clock's offset from the service's (透明标签21). The pacing applies to running workers at once;
// pacing and start time are kept in the profile folder, when the program has one.

#include <set>

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include "away/SecretStore.h"

#include "grab/GrabSettingsFile.h"
#include "grab/TimedStart.h"

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;

namespace lunvex {

class GrabEngine;
class MainWindow;
struct AppState;
struct MainWindowControls;

// The panel's controls by role; the away button only in a program with away mode.
struct GrabSettingsControls {
    QPushButton* pacingButton = nullptr;     // 超级按钮10, 抢票设置
    QPushButton* awayButton = nullptr;       // 通知设置按钮
    QCheckBox* timedStartBox = nullptr;      // 选择框1, 定时开抢
    QDateTimeEdit* startTimeEdit = nullptr;  // 日期框5
    QLabel* clockOffsetLabel = nullptr;      // 透明标签21
};

class GrabSettingsPanel : public QObject {
    Q_OBJECT
public:
    // What the panel tells its page: a line for the grab log (any thread), and that the timed
    // start's moment came and grabbing was started (UI thread).
    struct Hooks {
        std::function<void(const std::string& line)> log;
        std::function<void()> timedStartFired;
    };

    GrabSettingsPanel(MainWindow& window, const MainWindowControls& controls, AppState& state,
                      GrabEngine& engine, Hooks hooks);
    ~GrabSettingsPanel() override;  // a pending timed start is cancelled

    // With the timed start chosen, arms it (grabbing starts at the set service time) and returns
    // true; otherwise false, and the caller starts at once.
    bool StartLaterIfChosen();
    void CancelTimedStart();
    // Whether a timed start waits for its moment.
    bool IsTimedStartArmed() const;
    GrabSettingsControls Controls() const;

public slots:
    void OnOpenPacingDialog();
    // The 通知设置 dialog: away mode's channels, kept in the profile and the secret store.
    void OnOpenAwayDialog();

private slots:
    void ShowClockOffset();
    void SaveSettings();

private:
    void BuildControls(QWidget& frame);
    void ShowStartTime(const std::string& timeOfDay);
    void SetTimedStartEditable(bool editable);
    void OnTimedStartFired();
    void RestoreAwaySettings();
    // Tells the user how the store took the secrets (nothing when it kept them), once a run for
    // each kind of trouble.
    void TellSecretsAnswer(SecretAnswer answer);

    AppState& state_;
    GrabEngine& engine_;
    Hooks hooks_;
    GrabSettings settings_;
    bool saveFailureTold_ = false;  // a run of failed saves is told once
    QPushButton* settingsButton_ = nullptr;
    QPushButton* awayButton_ = nullptr;
    std::set<SecretAnswer> toldStoreAnswers_;  // each trouble with the store is told once a run
    QCheckBox* timedStartBox_ = nullptr;
    QDateTimeEdit* startTime_ = nullptr;
    QLabel* clockOffset_ = nullptr;
    QTimer offsetTimer_;
    TimedStart timedStart_;
};

}  // namespace lunvex
