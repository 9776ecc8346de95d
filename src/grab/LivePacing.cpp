/*
 * Keeps one set of pacing settings behind a mutex, brought into range whenever it is set, and
 * draws randomised query pauses from it.
 */
#include "grab/LivePacing.h"

namespace lunvex {

LivePacing::LivePacing(PacingSettings settings)
    : settings_(PacingInRange(settings)), random_(std::random_device{}()) {}

void LivePacing::Set(const PacingSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_ = PacingInRange(settings);
}

PacingSettings LivePacing::Get() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

std::chrono::milliseconds LivePacing::NextQueryPause() {
    // Drawing advances random_, so the lock must cover the draw as well as the settings.
    std::lock_guard lock(mutex_);
    const long long pause = settings_.queryPause.count();
    // Whole-number division: 1000 ms at 10 percent gives 100, so 900 to 1100 ms with both ends
    // included; 5 ms at 10 percent gives 0 and no variation.
    const long long spread = pause * settings_.spreadPercent / 100;
    if (spread == 0) {
        return settings_.queryPause;
    }
    std::uniform_int_distribution<long long> draw(pause - spread, pause + spread);
    return std::chrono::milliseconds(draw(random_));
}

std::chrono::milliseconds LivePacing::FailedQueryPause() const {
    std::lock_guard lock(mutex_);
    return settings_.failedQueryPause;
}

}  // namespace lunvex
