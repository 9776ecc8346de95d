#pragma once
// Keeps the user's choices on the main window across restarts: puts the kept account name
// (编辑框1), stations (编辑框3, 编辑框4), ticket purpose (单选框2 学生票) and the booking dialog's
// presale period back when the window starts, and saves them whenever one changes. The password box
// is never read.

#include <QObject>
#include <string>

#include "ui/PreferencesFile.h"

class QLineEdit;
class QRadioButton;

namespace lunvex {

class LogEdit;
class MainWindow;

class PreferencesKeeper : public QObject {
    Q_OBJECT
public:
    PreferencesKeeper(MainWindow& window, std::string folder);

private:
    void Restore(const Preferences& preferences);
    void SaveIfChanged();

    MainWindow& window_;
    std::string folder_;
    LogEdit* log_ = nullptr;
    bool failureTold_ = false;  // a run of failed saves is told once
    QLineEdit* account_ = nullptr;
    QLineEdit* fromStation_ = nullptr;
    QLineEdit* toStation_ = nullptr;
    QRadioButton* student_ = nullptr;
    Preferences saved_;
};

}  // namespace lunvex
