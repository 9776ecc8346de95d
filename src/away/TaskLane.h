#pragma once
// One thread that runs tasks in the order of their due times, off the UI thread and off the grab
// workers. Tasks that have not run when the lane ends are dropped; a running one is waited for.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "away/LaneClock.h"

namespace lunvex {

class TaskLane {
public:
    using Clock = std::chrono::steady_clock;

    explicit TaskLane(std::shared_ptr<LaneClock> clock = LaneClock::Steady());
    ~TaskLane();
    TaskLane(const TaskLane&) = delete;
    TaskLane& operator=(const TaskLane&) = delete;

    // Any thread, a task of this lane included.
    void RunAt(Clock::time_point when, std::function<void()> task);
    void Run(std::function<void()> task) { RunAt(Now(), std::move(task)); }
    // The lane's own time, which due times are counted in.
    Clock::time_point Now() const { return clock_->Now(); }

private:
    void Loop();

    const std::shared_ptr<LaneClock> clock_;
    std::mutex mutex_;  // guards stopping_ and tasks_
    std::condition_variable wake_;
    bool stopping_ = false;
    std::multimap<Clock::time_point, std::function<void()>> tasks_;
    std::thread thread_;  // last: started once the rest exists
};

}  // namespace lunvex
