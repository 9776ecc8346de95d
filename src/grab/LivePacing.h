#pragma once
// The pacing settings that running workers read at every pause, so a change takes effect at
// once. Thread-safe.

#include <chrono>
#include <mutex>
#include <random>

#include "grab/PacingSettings.h"

namespace lunvex {

class LivePacing {
public:
    explicit LivePacing(PacingSettings settings = {});

    void Set(const PacingSettings& settings);
    PacingSettings Get() const;

    // The next pause between queries: uniform within queryPause ± spread, to the millisecond.
    std::chrono::milliseconds NextQueryPause();
    std::chrono::milliseconds FailedQueryPause() const;

private:
    mutable std::mutex mutex_;  // guards settings_ and random_
    PacingSettings settings_;
    std::mt19937 random_;
};

}  // namespace lunvex
