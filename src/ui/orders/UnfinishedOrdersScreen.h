#pragma once

#include <QObject>

namespace lunvex {

class MainWindow;
struct AppState;

class UnfinishedOrdersScreen : public QObject {
    Q_OBJECT
public:
    UnfinishedOrdersScreen(MainWindow& window, AppState& state);

private:
    MainWindow& window_;
    AppState& state_;
};

}  // namespace lunvex
