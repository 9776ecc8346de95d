/*
 * Sleeps on a condition variable local to the call, so a stop request can cut the pause short.
 */
#include "grab/StopAwareSleep.h"

#include <condition_variable>
#include <mutex>

namespace lunvex {

bool SleepUnlessStopped(std::chrono::milliseconds duration, const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any wakeUp;
    std::unique_lock lock(mutex);
    // The constant false predicate sends spurious wakeups back to waiting.
    wakeUp.wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace lunvex
