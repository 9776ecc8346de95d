#pragma once
// What grabbing has learnt of one journey while it runs, beside its row's state: what the
// grab's own queries last saw of the wanted classes, per date and train, and where each of its
// alternatives stands. Nothing of it is kept across restarts; the details view draws it.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "util/TravelDate.h"

namespace lunvex {

// The last counts one query saw of one train on one date, one per wanted class of the journey
// in its order, as the service wrote them ("有", "12", "无"; empty when the train has no such
// class).
struct SeatSighting {
    TravelDate date;
    std::string trainCode;
    std::vector<std::string> counts;
    std::chrono::system_clock::time_point seenAt{};

    friend bool operator==(const SeatSighting&, const SeatSighting&) = default;
};

enum class AlternativeStatus {
    kWaiting,     // grabs at the next start
    kGrabbing,    // queried every round
    kNotOnSale,   // its date goes on sale at `onSaleAt`: it starts grabbing by itself then
    kTripBooked,  // another alternative of the journey has the order (已停止：行程已购票)
    kOrdered,     // this alternative has the journey's order
};

struct AlternativeState {
    AlternativeStatus status = AlternativeStatus::kWaiting;
    std::optional<std::chrono::system_clock::time_point> onSaleAt{};  // kNotOnSale

    friend bool operator==(const AlternativeState&, const AlternativeState&) = default;
};

struct JourneyProgress {
    std::vector<SeatSighting> sightings;  // one per date and train seen, the latest of each
    // Per date of the journey, in its order: the state of that date's alternatives.
    std::vector<AlternativeState> dates;

    friend bool operator==(const JourneyProgress&, const JourneyProgress&) = default;
};

}  // namespace lunvex
