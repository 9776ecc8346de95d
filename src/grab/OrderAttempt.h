#pragma once
// One run of the service's order pipeline for the seat class in `session.seatType`.

#include <optional>
#include <stop_token>
#include <string>

#include "client/ServiceError.h"
#include "grab/GrabPacing.h"
#include "grab/GrabRequest.h"
#include "grab/OrderSession.h"
#include "grab/OrderStep.h"

namespace lunvex {

class TicketService;

struct OrderAttemptContext {
    TicketService& service;
    GrabPacing pacing;
    // Stop grabbing: honoured before every step up to the queue confirmation. Once the order is
    // confirmed into the queue it may exist, so the polls and the result always run to the end.
    std::stop_token stop;
    // Program end: also cuts the order-number polls short.
    std::stop_token shutdown;
};

inline constexpr int kOrderNumberPolls = 3;

// How an attempt ended: placed (no failure), or the kind of the failure (refused, signed out,
// unreachable, a hand check when the order may exist), the step that failed and the service's
// words for it (empty when it gave none).
struct AttemptResult {
    std::optional<ServiceErrorKind> failure;
    OrderStep step = OrderStep::kNone;
    std::string message;

    bool Placed() const { return !failure; }
    friend bool operator==(const AttemptResult&, const AttemptResult&) = default;
};

// Nothing when the attempt was abandoned because of a stop (no order can exist then, or the
// program is ending). A queue confirmation that brings no readable answer counts as possibly
// queued: the order-number polls follow, and end in a hand check when they find no order.
std::optional<AttemptResult> OrderAttempt(const GrabRequest& request, OrderSession& session,
                                          const OrderAttemptContext& context);

}  // namespace lunvex
