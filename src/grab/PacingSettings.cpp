#include "grab/PacingSettings.h"

#include <algorithm>

namespace lunvex {

namespace {

constexpr std::chrono::milliseconds kLongestPause = std::chrono::minutes(10);

std::chrono::milliseconds ClampedPause(std::chrono::milliseconds pause) {
    return std::clamp(pause, std::chrono::milliseconds(0), kLongestPause);
}

}  // namespace

PacingSettings ClampedPacing(PacingSettings settings) {
    settings.queryPause = ClampedPause(settings.queryPause);
    settings.failedQueryPause = ClampedPause(settings.failedQueryPause);
    settings.spreadPercent = std::clamp(settings.spreadPercent, 0, 100);
    return settings;
}

}  // namespace lunvex
