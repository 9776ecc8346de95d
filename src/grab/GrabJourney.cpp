/*
 * Works out what a journey asks of the service: the queries of one round, which of the listed
 * trains it takes and how it ranks them, and the order requests for one date and train. A
 * departure window, when set, replaces the train list both in choosing and in ranking. The
 * functions keep no state and follow the order of the journey's own vectors, so reordering those
 * changes the preference. JourneyOf goes the other way and builds a journey from a single
 * passenger's request.
 */
#include "grab/GrabJourney.h"

#include <algorithm>

#include "util/TextOps.h"

namespace lunvex {

namespace {

// Minutes after midnight of a time with one or more hour digits, a colon and exactly two minute
// digits: "8:05" gives 485. "24:00", "8:5" and a text with a second colon give nothing.
std::optional<std::chrono::minutes> ReadClockTime(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 3 != text.size()) {
        return std::nullopt;
    }
    int hours = 0;
    int minutes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == colon) {
            continue;
        }
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        int& part = i < colon ? hours : minutes;
        part = part * 10 + (text[i] - '0');
    }
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    return std::chrono::minutes(hours * 60 + minutes);
}

// A class the table does not know goes out as a bare wish, without the traveller's berth or
// letter. A class with berths takes the berth only, even if it had letters too.
SeatWish TravellerWish(const JourneyTraveller& traveller, const std::string& seatClass) {
    SeatWish wish{seatClass};
    const SeatClass* known = SeatClassNamed(seatClass);
    if (known == nullptr) {
        return wish;
    }
    if (!known->berths.empty()) {
        wish.berth = traveller.berth;
    } else if (!known->seatLetters.empty()) {
        wish.seatLetter = traveller.seatLetter;
    }
    return wish;
}

bool SameCode(const Station& station, const std::string& code) {
    return station.code == code;
}

}  // namespace

// Both ends count as inside. A time that cannot be read lies outside every window.
bool DepartureWindow::Holds(const std::string& departTime) const {
    const std::optional<std::chrono::minutes> time = ReadClockTime(departTime);
    return time && *time >= earliest && *time <= latest;
}

bool GrabJourney::IsStudent() const {
    return std::any_of(travellers.begin(), travellers.end(), [](const JourneyTraveller& t) {
        return t.ticketType == TicketType::kStudent;
    });
}

// Dates are the outer loop, so every train on the first date comes before any train on the second.
// Without listed trains the result is empty.
std::vector<JourneyAlternative> ListedAlternatives(const GrabJourney& journey) {
    std::vector<JourneyAlternative> alternatives;
    for (const TravelDate& date : journey.dates) {
        for (const JourneyTrain& train : journey.trains) {
            alternatives.push_back({date, train});
        }
    }
    return alternatives;
}

// Without query pairs, the trains' own pairs are used, each once: two trains between the same
// stations on two dates make two queries, not four.
std::vector<JourneyQuery> RoundQueries(const GrabJourney& journey) {
    std::vector<StationPair> pairs = journey.queryPairs;
    if (pairs.empty()) {
        for (const JourneyTrain& train : journey.trains) {
            if (std::find(pairs.begin(), pairs.end(), train.stations) == pairs.end()) {
                pairs.push_back(train.stations);
            }
        }
    }
    std::vector<JourneyQuery> queries;
    for (const TravelDate& date : journey.dates) {
        for (const StationPair& pair : pairs) {
            queries.push_back({date, pair});
        }
    }
    return queries;
}

bool TakesTrain(const GrabJourney& journey, const TrainRecord& train) {
    if (journey.window) {
        return journey.window->Holds(train.departTime);
    }
    return std::any_of(journey.trains.begin(), journey.trains.end(), [&](const JourneyTrain& t) {
        return t.trainCode == train.trainCode && SameCode(t.stations.from, train.fromStationCode) &&
               SameCode(t.stations.to, train.toStationCode);
    });
}

// With a window this is the departure minute, so "08:30" ranks as 510; an unreadable time ranks as
// 1440, behind 23:59 at 1439. Without one it is the place in the list, and an unlisted train gets
// the list's size, behind all listed ones.
std::size_t TrainPreference(const GrabJourney& journey, const TrainRecord& train) {
    if (journey.window) {
        return static_cast<std::size_t>(
            ReadClockTime(train.departTime).value_or(std::chrono::minutes(24 * 60)).count());
    }
    const auto listed =
        std::find_if(journey.trains.begin(), journey.trains.end(), [&](const JourneyTrain& t) {
            return t.trainCode == train.trainCode &&
                   SameCode(t.stations.from, train.fromStationCode) &&
                   SameCode(t.stations.to, train.toStationCode);
        });
    return static_cast<std::size_t>(listed - journey.trains.begin());
}

std::vector<GrabRequest> AlternativeRequests(const GrabJourney& journey,
                                             const JourneyAlternative& alternative) {
    std::vector<GrabRequest> requests;
    for (const JourneyTraveller& traveller : journey.travellers) {
        GrabRequest request{traveller.passenger,
                            traveller.ticketType,
                            alternative.train.stations.from,
                            alternative.train.stations.to,
                            alternative.date,
                            alternative.train.trainCode,
                            {}};
        for (const std::string& seatClass : journey.seatClasses) {
            request.seats.push_back(TravellerWish(traveller, seatClass));
        }
        requests.push_back(std::move(request));
    }
    return requests;
}

// When several seats carry a wish, the last berth wins but the first letter does. The query pairs
// stay empty, so RoundQueries falls back to the train's pair; an invalid date is left out, and the
// journey then has no queries.
GrabJourney JourneyOf(const GrabRequest& request) {
    JourneyTraveller traveller{request.passenger, request.ticketType};
    GrabJourney journey{{}, {}, {}, {}, {}};
    for (const SeatWish& seat : request.seats) {
        journey.seatClasses.push_back(seat.seatClass);
        if (seat.berth) {
            traveller.berth = seat.berth;
        }
        if (!seat.seatLetter.empty() && traveller.seatLetter.empty()) {
            traveller.seatLetter = seat.seatLetter;
        }
    }
    journey.travellers.push_back(std::move(traveller));
    if (request.travelDate.ok()) {
        journey.dates.push_back(request.travelDate);
    }
    journey.trains.push_back({request.trainCode, {request.from, request.to}});
    return journey;
}

}  // namespace lunvex
