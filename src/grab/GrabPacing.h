#pragma once
// The pauses of grabbing as a new engine starts them. Tests may shorten them; the program uses the
// defaults, and the user changes the query pauses while grabbing (LivePacing).

#include <chrono>

namespace lunvex {

struct GrabPacing {
    std::chrono::milliseconds failedQueryPause{5000};  // after a query that did not succeed
    std::chrono::milliseconds cyclePause{200};         // after a cycle without an order
    std::chrono::milliseconds orderPollPause{2000};    // after each empty order-number poll
    // After a failed order attempt the worker leaves that train and class alone this long,
    // doubling up to the longest wait (OrderBackoff).
    std::chrono::milliseconds orderRetryFirstWait{1000};
    std::chrono::milliseconds orderRetryLongestWait{30000};
    // While the service throttles the account's queries every worker pauses, the first pause
    // this long, doubling with jitter while the throttling goes on (ThrottleGate); zero: no
    // such pause.
    std::chrono::milliseconds throttleFirstPause{std::chrono::minutes(1)};
    std::chrono::milliseconds throttleLongestPause{std::chrono::hours(1)};
    int throttleJitterPercent = 10;
    bool throttleProbeFirst = true;  // one query probes after a pause before the others resume
    // While grabbing, the user check at this interval watches the session and keeps it alive.
    std::chrono::milliseconds sessionCheckInterval{std::chrono::minutes(5)};
};

}  // namespace lunvex
