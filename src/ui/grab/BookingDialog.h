#pragma once
// The booking dialog: turns a train of the query's result into one row of the grab list. The user
// picks a passenger, a ticket type and the acceptable seat classes in order of preference, and a
// berth or a seat letter; each box writes its choice into the dialog's BookingChoices, from which
// "确认" checks and appends the row and turns the main window to the booking page.

#include <QDialog>
#include <string>
#include <vector>

#include "client/Records.h"
#include "grab/GrabRequest.h"
#include "ui/grab/BookingChoices.h"
#include "ui/grab/BookingDialogControls.h"

namespace lunvex {

class MainWindow;
struct AppState;

class BookingDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the train and offers the passengers when created; exec() shows it modally.
    BookingDialog(MainWindow& window, AppState& state, GrabTrain train);

    // The dialog's controls by role.
    const BookingDialogControls& Controls() const { return controls_; }

public slots:
    void OnPassengerChosen(int index);
    void OnConfirm();

private:
    void PlaceOverWindow();
    void BuildForm();
    void FillTrain();
    void FillPassengers();
    void BindEvents();
    void ShowSeatOrder();

    MainWindow& window_;
    AppState& state_;
    // The passengers behind the items of 组合框1, item i being passengers_[i].
    std::vector<PassengerRecord> passengers_;
    GrabTrain train_;
    BookingChoices choices_;
    BookingDialogControls controls_;
};

}  // namespace lunvex
