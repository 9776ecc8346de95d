#pragma once

#include <QObject>

namespace lunvex {

class MainWindow;
struct AppState;

class StationPickerScreen : public QObject {
    Q_OBJECT
public:
    StationPickerScreen(MainWindow& window, AppState& state);

private:
    MainWindow& window_;
    AppState& state_;
};

}  // namespace lunvex
