#pragma once
// The grab page's settings, in its spare frame 分组框5: the "抢票设置" button (the pacing
// dialog), the timed start (选择框1 "定时开抢" and the service time in 日期框5) and the local
// clock's offset from the service's (透明标签21). The pacing applies to running workers at once;
// pacing and start time are kept in the profile folder, when the program has one.

#include <set>

#include <QObject>
#include <QTimer>
#include <string>
#include "away/SecretStore.h"

#include "grab/GrabSettingsFile.h"
#include "grab/TimedStart.h"
#include "ui/UiThreadQueue.h"

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;

namespace lunvex {

class GrabEngine;
class GrabObserver;
class MainWindow;
struct AppState;
struct MainWindowControls;

class GrabSettingsPanel : public QObject {
    Q_OBJECT
public:
    GrabSettingsPanel(MainWindow& window, const MainWindowControls& controls, AppState& state,
                      GrabEngine& engine, GrabObserver& observer);
    ~GrabSettingsPanel() override;  // a pending timed start is cancelled

    // With the timed start chosen, arms it (grabbing starts at the set service time) and returns
    // true; otherwise false, and the caller starts at once.
    bool StartLaterIfChosen();
    void CancelTimedStart();
    // Whether a timed start waits for its moment.
    bool IsTimedStartArmed() const;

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
    void RestoreAwaySettings();
    // Tells the user how the store took the secrets (nothing when it kept them), once a run for
    // each kind of trouble.
    void TellSecretsAnswer(SecretAnswer answer);

    AppState& state_;
    GrabEngine& engine_;
    GrabObserver& observer_;
    GrabSettings settings_;
    bool saveFailureTold_ = false;  // a run of failed saves is told once
    QPushButton* settingsButton_ = nullptr;
    QPushButton* awayButton_ = nullptr;
    std::set<SecretAnswer> toldStoreAnswers_;  // each trouble with the store is told once a run
    QCheckBox* timedStartBox_ = nullptr;
    QDateTimeEdit* startTime_ = nullptr;
    QLabel* clockOffset_ = nullptr;
    QTimer offsetTimer_;
    UiThreadQueue uiQueue_;  // outlives the timed start, whose thread posts to it
    TimedStart timedStart_;
};

}  // namespace lunvex
