#include "ui/PreferencesKeeper.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <utility>

#include "ui/AppState.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"

namespace lunvex {

namespace {

// A station box counts once it holds a station chosen from the list ("北京|BJP"); what the user
// is still typing leaves the kept one.
std::string ChosenStation(const QLineEdit* box, const std::string& kept) {
    // Without the bar the text is no list choice: after "北京|BJP", typing "北" or clearing the box
    // keeps "北京|BJP".
    if (!box->text().contains(QLatin1Char('|'))) {
        return kept;
    }
    return box->text().toStdString();
}

}  // namespace

PreferencesKeeper::PreferencesKeeper(MainWindow& window, std::string folder)
    : QObject(&window),
      window_(window),
      folder_(std::move(folder)),
      log_(window.Controls().grabLog),
      account_(window.Controls().accountEdit),
      fromStation_(window.Controls().fromStationEdit),
      toStation_(window.Controls().toStationEdit),
      student_(window.Controls().studentRadio),
      saved_(LoadPreferences(folder_)) {
    Restore(saved_);
    for (QLineEdit* box : {account_, fromStation_, toStation_}) {
        connect(box, &QLineEdit::textChanged, this, &PreferencesKeeper::SaveIfChanged);
    }
    connect(student_, &QRadioButton::toggled, this, &PreferencesKeeper::SaveIfChanged);
    connect(&window, &MainWindow::presaleDaysChanged, this, &PreferencesKeeper::SaveIfChanged);
}

void PreferencesKeeper::Restore(const Preferences& preferences) {
    account_->setText(QString::fromStdString(preferences.accountName));
    // Quietly: a station put back must not open the station picker's list.
    for (auto [box, station] : {std::pair{fromStation_, &preferences.fromStation},
                                std::pair{toStation_, &preferences.toStation}}) {
        if (!station->empty()) {
            const QSignalBlocker quiet(box);
            box->setText(QString::fromStdString(*station));
        }
    }
    window_.SetPresaleDays(preferences.presaleDays);
    if (preferences.student) {
        student_->setChecked(true);
    }
}

void PreferencesKeeper::SaveIfChanged() {
    Preferences now = saved_;
    now.accountName = account_->text().trimmed().toStdString();
    now.fromStation = ChosenStation(fromStation_, saved_.fromStation);
    now.toStation = ChosenStation(toStation_, saved_.toStation);
    now.student = student_->isChecked();
    now.presaleDays = window_.State().presaleDays;
    if (now == saved_) {
        return;
    }
    const std::string failure = SavePreferences(folder_, now);
    if (failure.empty()) {
        saved_ = std::move(now);
        failureTold_ = false;
    } else if (!std::exchange(failureTold_, true)) {
        log_->AppendText(QStringLiteral("偏好设置保存失败：") + QString::fromStdString(failure) +
                         QStringLiteral("\r\n"));
    }
}

}  // namespace lunvex
