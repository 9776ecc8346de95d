#pragma once
// What grabbing tells of itself, as typed events: the engine publishes what happened and the
// page that shows it composes every line, cell and button state from them. A row's move to a
// new state is told by the grab list itself (GrabListChange), not here.

#include <string>
#include <variant>
#include <vector>

#include "grab/GrabJourney.h"
#include "grab/GrabRequest.h"
#include "grab/GrabRowId.h"
#include "grab/OrderNotice.h"
#include "grab/OrderStep.h"
#include "grab/ThrottleGate.h"
#include "util/DateTime.h"

namespace lunvex {

// A start's dispatcher has started its workers (at least one).
struct GrabStarted {};
// The user stopped grabbing.
struct GrabStopped {};
// No row is left grabbing: grabbing ended by itself. `nothingToGrab`: the start found no row
// to grab at all (the list is empty, or every row is done), and so never began.
struct GrabEnded {
    bool nothingToGrab = false;
};
// A worker is about to query for the `tryCount`-th time.
struct TryCounted {
    int tryCount = 0;
};
// The service throttles the account: every worker waits `pause` out, and one query probes the
// service at `probeAt` (local time).
struct ThrottlePaused {
    ThrottleGate::Pause pause;
    DateTime probeAt = 0;
};
// The service refused an order attempt of the journey `journey` at `step`, for `reason` (the
// service's words, markup taken off; empty when it gave none); `request` is the leading
// traveller's on the alternative tried. Told once per worker, step and reason.
struct OrderRefused {
    GrabRowId journey;
    GrabRequest request;
    OrderStep step = OrderStep::kNone;
    std::string reason;
};
// An order was placed (or has to be checked by hand) for the journey `journey` on one of its
// alternatives (`date`, `train` with its stations, `seatClass`); `passengers` are the requests
// it sent, one per traveller in the journey's order. The journey is done. `othersHeld` journeys
// of the list wait for the order to be paid or cancelled before they order.
struct OrderConcluded {
    bool placed = true;
    std::vector<GrabRequest> passengers;
    std::string seatClass;      // the class ordered ("硬卧")
    std::vector<Berth> berths;  // the berths the party wished in it, in passenger order
    GrabRowId journey{};
    TravelDate date{};
    JourneyTrain train{};
    std::string orderId{};  // empty when none came
    int othersHeld = 0;
};
// What the user is told of a concluded order, once its pay deadline is known.
struct OrderNoticed {
    OrderNotice notice;
};
// The service says the session that was there is gone; once per loss.
struct SessionLost {};

using GrabEvent = std::variant<GrabStarted, GrabStopped, GrabEnded, TryCounted, ThrottlePaused,
                               OrderRefused, OrderConcluded, OrderNoticed, SessionLost>;

}  // namespace lunvex
