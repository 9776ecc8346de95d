#pragma once
// A journey: the grab list's unit. The passengers who travel together, the seat classes they
// take in order of preference, and the ways they will go: any of its dates, trains and station
// pairs. Grabbing a journey ends in one order for all of its passengers on one of its
// alternatives (a date and a train); which one is preferred follows the order the traveller
// listed them in: dates first, then trains, then seat classes.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "client/Records.h"
#include "client/SeatClasses.h"
#include "client/Station.h"
#include "client/TicketType.h"
#include "grab/GrabRequest.h"
#include "util/TravelDate.h"

namespace lunvex {

inline constexpr std::size_t kMaxJourneyTravellers = 5;

// One passenger of the journey, with the ticket type and the seat letter or berth wished where
// the class ordered takes one (a letter for the classes with letters, a berth for a sleeper
// class that takes a wish).
struct JourneyTraveller {
    PassengerRecord passenger;
    TicketType ticketType = TicketType::kAdult;
    std::string seatLetter{};
    std::optional<Berth> berth{};

    friend bool operator==(const JourneyTraveller&, const JourneyTraveller&) = default;
};

struct StationPair {
    Station from;
    Station to;

    friend bool operator==(const StationPair&, const StationPair&) = default;
};

// A train the journey will take, with its own stations as the query that listed it returned
// them (a query between two cities lists the trains of every station of each).
struct JourneyTrain {
    std::string trainCode;
    StationPair stations;
    std::string departTime{};                // "HH:mm", as listed
    std::vector<std::string> seatClasses{};  // the classes it has, in table order; empty: unknown

    friend bool operator==(const JourneyTrain&, const JourneyTrain&) = default;
};

// Any train of the journey's queries leaving within [earliest, latest] (minutes after midnight)
// stands in for a list of trains; earlier departures are preferred.
struct DepartureWindow {
    std::chrono::minutes earliest{0};
    std::chrono::minutes latest{24 * 60 - 1};

    bool Holds(const std::string& departTime) const;
    friend bool operator==(const DepartureWindow&, const DepartureWindow&) = default;
};

// When a date goes on sale: the presale period in days and the departure station's sale hour,
// as the traveller set them where the service does not tell them.
struct SaleOpening {
    std::optional<int> presaleDays{};
    std::optional<std::chrono::minutes> saleTime{};  // after midnight, China time

    friend bool operator==(const SaleOpening&, const SaleOpening&) = default;
};

struct GrabJourney {
    std::vector<JourneyTraveller> travellers;  // 1 to kMaxJourneyTravellers; the first leads
    std::vector<std::string> seatClasses;      // in order of preference
    std::vector<TravelDate> dates;             // in order of preference
    // The pairs queried, one query per date and pair each round: the pair the traveller queried
    // (two cities' codes when widened to the cities), or each train's own pair.
    std::vector<StationPair> queryPairs;
    std::vector<JourneyTrain> trains;         // in order of preference; empty with a window
    std::optional<DepartureWindow> window{};  // stands in for the trains when set
    SaleOpening saleOpening{};

    // Student tickets are queried as such: a journey with a student traveller queries so.
    bool IsStudent() const;
    friend bool operator==(const GrabJourney&, const GrabJourney&) = default;
};

// One way the journey can go: a date and a train.
struct JourneyAlternative {
    TravelDate date;
    JourneyTrain train;

    friend bool operator==(const JourneyAlternative&, const JourneyAlternative&) = default;
};

// One query of a round: a date and a pair.
struct JourneyQuery {
    TravelDate date;
    StationPair stations;

    friend bool operator==(const JourneyQuery&, const JourneyQuery&) = default;
};

// The journey's listed alternatives in order of preference: every date with every train.
std::vector<JourneyAlternative> ListedAlternatives(const GrabJourney& journey);
// The queries of one round, in order of preference: each date with each query pair.
std::vector<JourneyQuery> RoundQueries(const GrabJourney& journey);
// Whether a train a query listed is one the journey takes: one of its trains (by code, on its
// own stations), or any train in its window.
bool TakesTrain(const GrabJourney& journey, const TrainRecord& train);
// The place of a listed train in the journey's preference (lower first); with a window, the
// departure time orders.
std::size_t TrainPreference(const GrabJourney& journey, const TrainRecord& train);

// The order requests of one alternative, one per traveller in the journey's order, each with the
// journey's classes and the traveller's letter or berth for each: what an order attempt sends.
std::vector<GrabRequest> AlternativeRequests(const GrabJourney& journey,
                                             const JourneyAlternative& alternative);
// The journey of one request (one passenger, one date, one train).
GrabJourney JourneyOf(const GrabRequest& request);

}  // namespace lunvex
