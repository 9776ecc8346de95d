/*
 * Brings pacing values into bounds at two levels. PacingInRange applies the wide bounds,
 * ClampedPacing runs it first and then raises the pauses to the user's floors, and
 * IsBelowPaceFloor only reports, changing nothing.
 */
#include "grab/PacingSettings.h"

#include <algorithm>

namespace lunvex {

namespace {

constexpr std::chrono::milliseconds kLongestPause = std::chrono::minutes(10);

// std::clamp needs `shortest` to be no greater than kLongestPause.
std::chrono::milliseconds ClampedPause(std::chrono::milliseconds pause,
                                       std::chrono::milliseconds shortest) {
    return std::clamp(pause, shortest, kLongestPause);
}

}  // namespace

bool IsBelowPaceFloor(const PacingSettings& settings) {
    return settings.queryPause < kShortestQueryPause ||
           settings.failedQueryPause < kShortestFailedQueryPause;
}

PacingSettings ClampedPacing(PacingSettings settings) {
    settings = PacingInRange(settings);
    // Both floors lie far under ten minutes, so raising cannot leave the range: 50 ms becomes 100
    // ms.
    settings.queryPause = std::max(settings.queryPause, kShortestQueryPause);
    settings.failedQueryPause = std::max(settings.failedQueryPause, kShortestFailedQueryPause);
    return settings;
}

PacingSettings PacingInRange(PacingSettings settings) {
    settings.queryPause = ClampedPause(settings.queryPause, std::chrono::milliseconds(0));
    settings.failedQueryPause =
        ClampedPause(settings.failedQueryPause, std::chrono::milliseconds(0));
    settings.spreadPercent = std::clamp(settings.spreadPercent, 0, 100);
    return settings;
}

}  // namespace lunvex
