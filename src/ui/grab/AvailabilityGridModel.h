#pragma once
// Where tickets are, per date (rows) and train (columns) of a journey: the last counts the
// grab's own queries saw of the journey's wanted classes (JourneyProgress::sightings). Each cell
// reads the counts in class order ("有/无"), coloured by the best of them: enough for the whole
// party, some but too few, none; a cell no query saw yet is blank, or reads 未开售 while its date
// waits for its sale. New progress changes only the
// cells whose counts moved, in one dataChanged.

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <chrono>
#include <string>
#include <vector>

#include "grab/GrabJourney.h"
#include "grab/JourneyProgress.h"

namespace lunvex {

enum class Availability { kUnseen, kNone, kTooFew, kEnough };

// The cell's Availability, as an int.
inline constexpr int kAvailabilityRole = Qt::UserRole + 1;

struct AvailabilityColours {
    QColor background;
    QColor text;
};
// The colours a cell of that availability is drawn in (the grid's legend shows the same).
AvailabilityColours ColoursOf(Availability availability);

// How far one count text covers a party of `partySize`: "有" any party, a number at least the
// party's size; a smaller number is too few; "无", "0", "--" and an empty count are none.
Availability AvailabilityOf(const std::string& count, std::size_t partySize);

class AvailabilityGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AvailabilityGridModel(QObject* parent = nullptr);

    // A new journey: its dates, trains, classes and party; every cell blank until progress.
    void SetJourney(const GrabJourney& journey);
    // The counts seen so far, and the dates not on sale yet. With a departure window, a train
    // seen for the first time adds a column at the end.
    void SetProgress(const JourneyProgress& progress);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const std::vector<std::string>& SeatClasses() const { return seatClasses_; }
    std::size_t PartySize() const { return partySize_; }

private:
    struct Cell {
        std::vector<std::string> counts;  // empty: not seen
        std::chrono::system_clock::time_point seenAt{};
        bool seen = false;
        bool notOnSale = false;  // unseen: its date waits for its sale
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    void AddTrainsSeen(const JourneyProgress& progress);
    int DateRow(const TravelDate& date) const;
    int TrainColumn(const std::string& trainCode) const;
    const Cell& CellAt(const QModelIndex& index) const;
    Availability CellAvailability(const Cell& cell) const;
    QString CellText(const Cell& cell) const;
    QString CellToolTip(const QModelIndex& index, const Cell& cell) const;

    std::vector<TravelDate> dates_;
    std::vector<std::string> trains_;
    std::vector<std::string> seatClasses_;
    std::size_t partySize_ = 1;
    bool window_ = false;
    std::vector<Cell> cells_;  // row after row: dates_.size() × trains_.size()
};

}  // namespace lunvex
