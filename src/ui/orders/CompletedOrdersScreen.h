#pragma once

#include <QObject>

namespace lunvex {

class MainWindow;
struct AppState;

class CompletedOrdersScreen : public QObject {
    Q_OBJECT
public:
    CompletedOrdersScreen(MainWindow& window, AppState& state);

private:
    MainWindow& window_;
    AppState& state_;
};

}  // namespace lunvex
