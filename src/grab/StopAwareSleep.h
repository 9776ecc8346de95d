#pragma once
// A pause that ends early when a stop is requested.

#include <chrono>
#include <stop_token>

namespace lunvex {

// Sleeps for `duration` or until `stop` is requested; returns false when stopped.
bool SleepUnlessStopped(std::chrono::milliseconds duration, const std::stop_token& stop);

}  // namespace lunvex
