#pragma once
// The pace of grabbing as the user sets it: the pause between a worker's queries, a random
// spread around it, and the pause after a failed query.

#include <chrono>

namespace lunvex {

struct PacingSettings {
    std::chrono::milliseconds queryPause{200};
    int spreadPercent = 0;  // each pause lies within queryPause ± this share of it
    std::chrono::milliseconds failedQueryPause{5000};

    friend bool operator==(const PacingSettings&, const PacingSettings&) = default;
};

// The settings brought into their allowed ranges: pauses 0 to 10 minutes, spread 0 to 100 %.
PacingSettings ClampedPacing(PacingSettings settings);

}  // namespace lunvex
