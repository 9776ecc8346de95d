#pragma once
// The ticket query of the query page: the query button asks the service for the remaining
// tickets between the two chosen stations on the travel date and fills the result grid, one row
// per train; the caption of the grid's frame is the status line. A double-click on a train row,
// or Enter on the picked rows (several may be picked at once), opens the booking dialog with
// their trains once the user has signed in.

#include <QObject>
#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "client/Records.h"
#include "client/Station.h"
#include "util/TravelDate.h"

class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace lunvex {

class MainWindow;
struct AppState;
struct MainWindowControls;

class QueryScreen : public QObject {
    Q_OBJECT
public:
    QueryScreen(MainWindow& window, const MainWindowControls& controls, AppState& state);

    // The message shown for a failed query: the service's own text, or a fixed one when the
    // reply carried none.
    static QString FailureMessage(const std::string& status);

public slots:
    void OnQuery();
    void OnOpenBooking();
    void OnStationChanged();

private:
    void BindKeys();
    bool TakeStations();
    void QueryAndFill(bool isStudent);
    void RebuildGrid(std::vector<TrainRecord> trains, std::optional<TravelDate> date);
    void FitStationColumns();
    // Appends the grid row of shownTrains_[trainIndex].
    void AppendTrainRow(std::size_t trainIndex);
    QString Summary(TravelDate date, int trainCount) const;
    // The indexes in shownTrains_ of the trains the grid's picked rows show.
    std::vector<std::size_t> PickedTrains() const;

    MainWindow& window_;
    AppState& state_;
    QDateTimeEdit* travelDate_;
    QLineEdit* fromStation_;
    QLineEdit* toStation_;
    QRadioButton* adult_;
    QPushButton* queryButton_;
    QGroupBox* resultFrame_;
    QTableWidget* grid_;
    // The trains the grid shows, grid row r + 1 being shownTrains_[r], and the date they were
    // queried for: a booking takes its train from here, never from the cells.
    std::vector<TrainRecord> shownTrains_;
    std::optional<TravelDate> shownDate_;
    // The stations of the query under way, as the station boxes named them.
    Station queriedFrom_;
    Station queriedTo_;
    QString emptyCaption_;  // the result frame's caption while it shows no query
};

}  // namespace lunvex
