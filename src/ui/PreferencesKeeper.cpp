#include "ui/PreferencesKeeper.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include "ui/MainWindow.h"

namespace lunvex {

namespace {

// A station box counts once it holds a station chosen from the list ("北京|BJP"); what the user
// is still typing leaves the kept one.
std::string ChosenStation(const QLineEdit* box, const std::string& kept) {
    if (box == nullptr || !box->text().contains(QLatin1Char('|'))) {
        return kept;
    }
    return box->text().toStdString();
}

}  // namespace

PreferencesKeeper::PreferencesKeeper(MainWindow& window, std::string folder)
    : QObject(&window),
      folder_(std::move(folder)),
      account_(window.Control<QLineEdit>("编辑框1")),
      fromStation_(window.Control<QLineEdit>("编辑框3")),
      toStation_(window.Control<QLineEdit>("编辑框4")),
      student_(window.Control<QRadioButton>("单选框2")),
      saved_(LoadPreferences(folder_)) {
    Restore(saved_);
    for (QLineEdit* box : {account_, fromStation_, toStation_}) {
        if (box != nullptr) {
            connect(box, &QLineEdit::textChanged, this, &PreferencesKeeper::SaveIfChanged);
        }
    }
    if (student_ != nullptr) {
        connect(student_, &QRadioButton::toggled, this, &PreferencesKeeper::SaveIfChanged);
    }
}

void PreferencesKeeper::Restore(const Preferences& preferences) {
    if (account_ != nullptr) {
        account_->setText(QString::fromStdString(preferences.accountName));
    }
    // Quietly: a station put back must not open the station picker's list.
    for (auto [box, station] : {std::pair{fromStation_, &preferences.fromStation},
                                std::pair{toStation_, &preferences.toStation}}) {
        if (box != nullptr && !station->empty()) {
            const QSignalBlocker quiet(box);
            box->setText(QString::fromStdString(*station));
        }
    }
    if (student_ != nullptr && preferences.student) {
        student_->setChecked(true);
    }
}

void PreferencesKeeper::SaveIfChanged() {
    Preferences now = saved_;
    if (account_ != nullptr) {
        now.accountName = account_->text().trimmed().toStdString();
    }
    now.fromStation = ChosenStation(fromStation_, saved_.fromStation);
    now.toStation = ChosenStation(toStation_, saved_.toStation);
    if (student_ != nullptr) {
        now.student = student_->isChecked();
    }
    if (now != saved_ && SavePreferences(folder_, now)) {
        saved_ = std::move(now);
    }
}

}  // namespace lunvex
