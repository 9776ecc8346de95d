#pragma once
// The fixed pauses of grabbing. Tests may shorten them; the program always uses the defaults.

#include <chrono>

namespace lunvex {

struct GrabPacing {
    std::chrono::milliseconds failedQueryPause{5000};  // after a query that did not succeed
    std::chrono::milliseconds cyclePause{200};         // after a cycle without an order
    std::chrono::milliseconds orderPollPause{2000};    // after each empty order-number poll
};

}  // namespace lunvex
