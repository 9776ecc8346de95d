#pragma once
// The booking dialog: turns the trains picked in the query's result into one journey. The
// traveller ticks the passengers who travel together (each with a ticket type, a seat letter and
// a berth), the acceptable seat classes in order of preference, further dates, a departure
// window standing in for the trains, and whether to query the cities' stations; each box writes
// its choice into the dialog's JourneyChoices, from which the labels are drawn and "确认" checks
// and makes the journey, hands it on and turns the main window to the booking page.

#include <QDialog>
#include <optional>
#include <vector>

#include "client/Records.h"
#include "grab/GrabJourney.h"
#include "grab/GrabRequest.h"
#include "ui/grab/BookingDialogControls.h"
#include "ui/grab/JourneyChoices.h"
#include "ui/grab/JourneyOffer.h"

class QTreeWidgetItem;

namespace lunvex {

class MainWindow;
struct AppState;

class BookingDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the trains and offers the passengers when created; exec() shows it modally.
    BookingDialog(MainWindow& window, AppState& state, JourneyOffer offer);
    // One train as a grab row names it.
    BookingDialog(MainWindow& window, AppState& state, const GrabTrain& train);

    // The dialog's controls by role.
    const BookingDialogControls& Controls() const { return controls_; }
    // The choices so far.
    const JourneyChoices& Choices() const { return choices_; }
    // The journey 确认 made; nothing until the dialog is accepted.
    const std::optional<GrabJourney>& BookedJourney() const { return booked_; }

public slots:
    void OnPassengerChosen(int index);
    void OnConfirm();

private:
    void PlaceOverWindow();
    void BuildForm();
    void SetUpJourneyControls();
    void FillTrain();
    void FillPassengers();
    void BindEvents();
    void BindPassengerEvents();
    void BindSeatEvents();
    void BindJourneyEvents();
    void OnTravellerTicked(QTreeWidgetItem* item);
    void OnAddDate();
    void OnRemoveDate();
    void OnWindowChanged();
    void ShowCurrentTraveller();
    void ShowIdBoxes(const PassengerRecord* passenger);  // null: nobody
    void ShowTravellers();
    void ShowSeatOrder();
    void ShowDates();
    void ShowSaleHints();
    void ShowRoundCost();
    int PassengerIndex(const PassengerRecord& passenger) const;

    MainWindow& window_;
    AppState& state_;
    // The passengers behind the items of 组合框1 and 乘客列表, item i being passengers_[i].
    std::vector<PassengerRecord> passengers_;
    JourneyChoices choices_;
    BookingDialogControls controls_;
    std::optional<GrabJourney> booked_;
};

}  // namespace lunvex
