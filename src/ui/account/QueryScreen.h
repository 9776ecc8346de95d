#pragma once

#include <QObject>

namespace lunvex {

class MainWindow;
struct AppState;

class QueryScreen : public QObject {
    Q_OBJECT
public:
    QueryScreen(MainWindow& window, AppState& state);

private:
    MainWindow& window_;
    AppState& state_;
};

}  // namespace lunvex
