/*
 * Publishes a worker's end through two fields under one mutex, so a waiter never sees the end
 * without its matching outcome.
 */
#include "grab/WorkerLifetime.h"

namespace lunvex {

void WorkerLifetime::MarkEnded(bool concluded) {
    {
        std::lock_guard lock(mutex_);
        hasEnded_ = true;
        concluded_ = concluded;
    }
    ended_.notify_all();
}

bool WorkerLifetime::HasEnded() const {
    std::lock_guard lock(mutex_);
    return hasEnded_;
}

std::optional<bool> WorkerLifetime::WaitForEnd(const std::stop_token& stop) const {
    std::unique_lock lock(mutex_);
    // An end already marked wins over a stop requested earlier.
    if (!ended_.wait(lock, stop, [this] { return hasEnded_; })) {
        return std::nullopt;
    }
    return concluded_;
}

}  // namespace lunvex
