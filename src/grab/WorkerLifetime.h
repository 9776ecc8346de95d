#pragma once
// The end of one grab worker, as the engine and a successor worker for the same row see it.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

namespace lunvex {

class WorkerLifetime {
public:
    // The worker's last act. `concluded`: it ended with an order placed or handed over to the
    // user (its success or hand-check line written), so its row must not be grabbed again by a
    // worker that was waiting for it.
    void MarkEnded(bool concluded);
    bool HasEnded() const;
    // Waits until the worker has ended and tells whether it concluded; nothing when `stop` came
    // first.
    std::optional<bool> WaitForEnd(const std::stop_token& stop) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable_any ended_;
    bool hasEnded_ = false;
    bool concluded_ = false;
};

}  // namespace lunvex
