#pragma once
// How long a worker leaves a train and seat class alone after an order attempt for it failed:
// the first wait, doubling after every further failure up to the longest. Seeing the class sold
// out, or placing the order, starts it again at the first wait. One per worker.

#include <chrono>
#include <map>
#include <string>

namespace lunvex {

class OrderBackoff {
public:
    using Clock = std::chrono::steady_clock;

    OrderBackoff(std::chrono::milliseconds firstWait, std::chrono::milliseconds longestWait);

    // Whether an attempt for `train` and `seatType` must still wait at `now`.
    bool IsWaiting(const std::string& train, const std::string& seatType,
                   Clock::time_point now) const;
    // An attempt failed at `now`; returns the wait before the next one.
    std::chrono::milliseconds RecordFailure(const std::string& train, const std::string& seatType,
                                            Clock::time_point now);
    void Reset(const std::string& train, const std::string& seatType);

private:
    struct Entry {
        std::chrono::milliseconds nextWait;
        Clock::time_point waitUntil;
    };

    std::chrono::milliseconds firstWait_;
    std::chrono::milliseconds longestWait_;
    std::map<std::string, Entry> entries_;  // by train and seat type
};

}  // namespace lunvex
