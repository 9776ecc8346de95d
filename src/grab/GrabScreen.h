/*
 * Holds references to the window and state without owning them, so both must outlive it.
 */
#pragma once

#include <QObject>

namespace lunvex {

class MainWindow;
struct AppState;

class GrabScreen : public QObject {
    Q_OBJECT
public:
    GrabScreen(MainWindow& window, AppState& state);

private:
    MainWindow& window_;
    AppState& state_;
};

}  // namespace lunvex
