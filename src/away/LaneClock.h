#pragma once
// The time a task lane keeps: the steady clock, waited on for real. A test can hand a lane a
// clock of its own that leaps to each due time, so minutes of retry delays pass at once.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace lunvex {

class LaneClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~LaneClock() = default;

    virtual TimePoint Now() const { return std::chrono::steady_clock::now(); }
    // Waits on `wake`, holding `lock` again on return, until `due` or a notification; may return
    // early, as a condition variable may.
    virtual void WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                           TimePoint due) {
        wake.wait_until(lock, due);
    }

    static std::shared_ptr<LaneClock> Steady() { return std::make_shared<LaneClock>(); }
};

}  // namespace lunvex
