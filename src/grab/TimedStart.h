#pragma once
// Starts grabbing at a set moment of the service's clock. Until then it refines the estimate of
// the service's clock with a few requests timed to straddle the service's second change, and
// it starts when the local clock, corrected by the estimate, reaches the set moment.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

#include "net/ClockOffsetEstimator.h"

namespace lunvex {

class TimedStart {
public:
    // `sampleServiceClock` sends one request to the service, whose reply's Date header reaches
    // `serviceClock`.
    TimedStart(ClockOffsetEstimator& serviceClock, std::function<void()> sampleServiceClock);
    TimedStart(const TimedStart&) = delete;
    TimedStart& operator=(const TimedStart&) = delete;
    ~TimedStart();  // cancels and waits for the thread

    // Runs `start` (on the timed start's own thread) at `serviceTime` on the service's clock;
    // replaces an earlier arming. A moment already past starts at once.
    void Arm(WallClock::time_point serviceTime, std::function<void()> start);
    // Nothing starts; waits until a start in progress has returned.
    void Cancel();
    bool IsArmed() const { return armed_; }

private:
    void Run(const std::stop_token& stop, WallClock::time_point serviceTime,
             const std::function<void()>& start);
    bool RefineEstimate(const std::stop_token& stop, WallClock::time_point startAt);

    ClockOffsetEstimator& serviceClock_;
    std::function<void()> sampleServiceClock_;
    std::atomic<bool> armed_{false};
    int samples_ = 0;         // taken by the current arming; its thread only
    std::mutex threadMutex_;  // guards thread_
    std::jthread thread_;
};

}  // namespace lunvex
