/*
 * Expands a journey into requests, puts them one by one to BookingRefusal and appends the journey
 * only when none is refused. TrainsTaken settles which trains count, and rows already listed are
 * expanded in the same way for comparison. The list is not changed before the last check has
 * passed, so a refusal leaves it as it was.
 */
#include "ui/grab/JourneyBooking.h"

#include <algorithm>

#include "grab/BookingChecks.h"

namespace lunvex {

namespace {

std::vector<JourneyTrain> TrainsTaken(const GrabJourney& journey,
                                      const std::vector<JourneyTrain>& listed) {
    // Without a window the journey's own trains count and `listed` is ignored; with one it is the
    // reverse.
    if (!journey.window) {
        return journey.trains;
    }
    std::vector<JourneyTrain> taken;
    std::copy_if(
        listed.begin(), listed.end(), std::back_inserter(taken),
        [&](const JourneyTrain& train) { return journey.window->Holds(train.departTime); });
    return taken;
}

// The reference points into `trains` or at the static empty list, so `trains` must outlive its
// use.
const std::vector<std::string>& ClassesOf(const std::vector<JourneyTrain>& trains,
                                          const GrabRequest& request) {
    static const std::vector<std::string> kUnknown;
    const auto train = std::find_if(trains.begin(), trains.end(), [&](const JourneyTrain& t) {
        return t.trainCode == request.trainCode && t.stations.from == request.from &&
               t.stations.to == request.to;
    });
    return train == trains.end() ? kUnknown : train->seatClasses;
}

// Every traveller's request of every listed alternative of the list's journeys.
std::vector<GrabRequest> ListedRequests(const GrabListModel& list) {
    std::vector<GrabRequest> requests;
    for (const GrabListRow& row : list.Rows()) {
        for (const JourneyAlternative& alternative : ListedAlternatives(row.journey)) {
            for (GrabRequest& request : AlternativeRequests(row.journey, alternative)) {
                requests.push_back(std::move(request));
            }
        }
    }
    return requests;
}

}  // namespace

std::vector<GrabRequest> BookedRequests(const GrabJourney& journey,
                                        const std::vector<JourneyTrain>& listed) {
    std::vector<GrabRequest> requests;
    for (const TravelDate& date : journey.dates) {
        for (const JourneyTrain& train : TrainsTaken(journey, listed)) {
            for (GrabRequest& request : AlternativeRequests(journey, {date, train})) {
                requests.push_back(std::move(request));
            }
        }
    }
    return requests;
}

std::string AddBookedJourney(GrabListModel& list, const GrabJourney& journey,
                             const std::vector<JourneyTrain>& listed) {
    const std::vector<JourneyTrain> trains = TrainsTaken(journey, listed);
    // An empty selection would yield no requests, pass the loop below unchecked and be added.
    if (trains.empty()) {
        return "出发时间段内没有查询到的列车";
    }
    std::vector<GrabRequest> before = ListedRequests(list);
    for (const GrabRequest& request : BookedRequests(journey, listed)) {
        if (std::string refusal = BookingRefusal(request, before, ClassesOf(trains, request));
            !refusal.empty()) {
            return refusal;
        }
        // Later requests are checked beside this one too: of four requests, the fourth meets the
        // first three as well as those already listed.
        before.push_back(request);
    }
    list.AppendToParty(journey);
    return {};
}

}  // namespace lunvex
