#include "ui/grab/TodaysRowsAdapter.h"

#include <algorithm>

#include "grab/BookingChecks.h"

namespace lunvex {

namespace {

std::vector<JourneyTrain> TrainsTaken(const GrabJourney& journey,
                                      const std::vector<JourneyTrain>& listed) {
    if (!journey.window) {
        return journey.trains;
    }
    std::vector<JourneyTrain> taken;
    std::copy_if(
        listed.begin(), listed.end(), std::back_inserter(taken),
        [&](const JourneyTrain& train) { return journey.window->Holds(train.departTime); });
    return taken;
}

const std::vector<std::string>& ClassesOf(const std::vector<JourneyTrain>& trains,
                                          const GrabRequest& request) {
    static const std::vector<std::string> kUnknown;
    const auto train = std::find_if(trains.begin(), trains.end(), [&](const JourneyTrain& t) {
        return t.trainCode == request.trainCode && t.stations.from == request.from &&
               t.stations.to == request.to;
    });
    return train == trains.end() ? kUnknown : train->seatClasses;
}

}  // namespace

std::vector<GrabRequest> JourneyAsTodaysRows(const GrabJourney& journey,
                                             const std::vector<JourneyTrain>& listed) {
    std::vector<GrabRequest> rows;
    for (const TravelDate& date : journey.dates) {
        for (const JourneyTrain& train : TrainsTaken(journey, listed)) {
            for (GrabRequest& request : AlternativeRequests(journey, {date, train})) {
                rows.push_back(std::move(request));
            }
        }
    }
    return rows;
}

std::string AppendJourneyAsTodaysRows(GrabListModel& list, const GrabJourney& journey,
                                      const std::vector<JourneyTrain>& listed) {
    const std::vector<JourneyTrain> trains = TrainsTaken(journey, listed);
    if (trains.empty()) {
        return "出发时间段内没有查询到的列车";
    }
    std::vector<GrabRequest> before;
    for (const GrabListRow& row : list.Rows()) {
        before.push_back(row.request);
    }
    const std::vector<GrabRequest> rows = JourneyAsTodaysRows(journey, listed);
    for (const GrabRequest& row : rows) {
        if (std::string refusal = BookingRefusal(row, before, ClassesOf(trains, row));
            !refusal.empty()) {
            return refusal;
        }
        before.push_back(row);
    }
    for (const GrabRequest& row : rows) {
        list.AppendRow(row);
    }
    return {};
}

}  // namespace lunvex
