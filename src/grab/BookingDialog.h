#pragma once
// The booking dialog: turns the current row of the result grid into one grab-list row.

#include <QDialog>

namespace lunvex {

class MainWindow;
struct AppState;

class BookingDialog : public QDialog {
    Q_OBJECT
public:
    // Reads the current row of the main window's result grid when created; exec() shows it
    // modally.
    BookingDialog(MainWindow& window, AppState& state);

private:
    MainWindow& window_;
    AppState& state_;
};

}  // namespace lunvex
