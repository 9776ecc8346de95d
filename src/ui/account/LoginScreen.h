#pragma once

#include <QObject>

namespace lunvex {

class MainWindow;
struct AppState;

class LoginScreen : public QObject {
    Q_OBJECT
public:
    LoginScreen(MainWindow& window, AppState& state);

private:
    MainWindow& window_;
    AppState& state_;
};

}  // namespace lunvex
