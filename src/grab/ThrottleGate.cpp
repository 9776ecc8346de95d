#include "grab/ThrottleGate.h"

#include <algorithm>

#include "grab/StopAwareSleep.h"

namespace lunvex {

ThrottleGate::ThrottleGate(std::chrono::milliseconds firstPause,
                           std::chrono::milliseconds longestPause)
    : firstPause_(firstPause),
      longestPause_(std::max(firstPause, longestPause)),
      nextPause_(firstPause) {}

std::optional<ThrottleGate::Pause> ThrottleGate::ReportThrottled(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (firstPause_.count() <= 0 || now < last_.until) {
        return std::nullopt;
    }
    last_ = Pause{last_.number + 1, nextPause_, now + nextPause_};
    nextPause_ = std::min(nextPause_ * 2, longestPause_);
    return last_;
}

void ThrottleGate::ReportClean(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (now >= last_.until) {
        nextPause_ = std::max(nextPause_ / 2, firstPause_);
    }
}

std::optional<ThrottleGate::Pause> ThrottleGate::Running(Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    if (now < last_.until) {
        return last_;
    }
    return std::nullopt;
}

bool ThrottleGate::WaitWhilePaused(const std::stop_token& stop) const {
    for (;;) {
        const Clock::time_point now = Clock::now();
        const std::optional<Pause> pause = Running(now);
        if (!pause) {
            return !stop.stop_requested();
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(pause->until - now);
        if (!SleepUnlessStopped(left, stop)) {
            return false;
        }
    }
}

int ThrottleGate::Pause::Seconds() const {
    return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(length).count());
}

}  // namespace lunvex
