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

// The shortest pauses a user may set: a faster pace gets the address blocked by the service.
inline constexpr std::chrono::milliseconds kShortestQueryPause{100};
inline constexpr std::chrono::milliseconds kShortestFailedQueryPause{1000};

// Whether a pause lies below its floor.
bool IsBelowPaceFloor(const PacingSettings& settings);

// The settings a user may have (the dialog's and the kept file's): pauses from their floor to
// 10 minutes, spread 0 to 100 %; lower pauses are raised to the floor.
PacingSettings ClampedPacing(PacingSettings settings);

// The settings within what the engine can run: pauses 0 to 10 minutes, spread 0 to 100 %.
PacingSettings PacingInRange(PacingSettings settings);

}  // namespace lunvex
