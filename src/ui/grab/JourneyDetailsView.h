#pragma once
// One journey's details: its line (passengers, stations, dates, trains, classes) and state, its
// travellers with their ticket types and wishes, its alternatives (date × train, or date × the
// departure window) each with its state, and its availability grid. A new standing redraws in
// place: only the state texts that moved and the grid's changed cells.

#include <QString>
#include <QWidget>
#include <chrono>
#include <string>
#include <vector>

#include "grab/GrabJourney.h"
#include "ui/grab/JourneyTexts.h"

class QLabel;
class QTreeWidget;

namespace lunvex {

class AvailabilityGrid;

enum class TravellerColumn { kName, kTicketType, kIdNumber, kWish };
enum class AlternativeColumn { kDate, kTrain, kStations, kDepart, kState };

class JourneyDetailsView : public QWidget {
    Q_OBJECT
public:
    explicit JourneyDetailsView(QWidget* parent = nullptr);

    // Shows `journey` from now on, every alternative waiting until a standing comes.
    void SetJourney(const GrabJourney& journey);
    // Where the journey stands now; `now` counts a throttling pause down.
    void SetStanding(const JourneyStanding& standing,
                     std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

    const GrabJourney& Journey() const { return journey_; }
    const QTreeWidget& Travellers() const { return *travellers_; }
    const QTreeWidget& Alternatives() const { return *alternatives_; }
    const AvailabilityGrid& Grid() const { return *grid_; }
    QString Headline() const;
    QString Summary() const;
    QString StateText() const;

private:
    struct ShownAlternative {
        std::size_t dateIndex;
        std::string trainCode;  // empty for the departure window
    };

    void FillTravellers();
    void FillAlternatives();
    void ShowStates(std::chrono::steady_clock::time_point now);

    GrabJourney journey_;
    JourneyStanding standing_;
    std::vector<ShownAlternative> shown_;  // one per item of `alternatives_`, in its order
    QString stateText_;                    // the journey's state, as `state_` shows it
    QLabel* headline_;                     // children, all of them
    QLabel* summary_;
    QLabel* state_;
    QTreeWidget* travellers_;
    QTreeWidget* alternatives_;
    AvailabilityGrid* grid_;
};

}  // namespace lunvex
