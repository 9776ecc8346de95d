/*
 * Keeps a map entry for each train and seat class whose order attempts have failed. RecordFailure
 * creates or updates the entry and sets when its wait ends, IsWaiting compares the caller's time
 * with that end, and Reset drops the entry. Nothing here reads the clock or locks.
 */
#include "grab/OrderBackoff.h"

#include <algorithm>

namespace lunvex {

namespace {

std::string KeyOf(const std::string& train, const std::string& seatType) {
    return train + "|" + seatType;
}

}  // namespace

// A longest wait below the first is raised to it.
OrderBackoff::OrderBackoff(std::chrono::milliseconds firstWait,
                           std::chrono::milliseconds longestWait)
    : firstWait_(firstWait), longestWait_(std::max(longestWait, firstWait)) {}

bool OrderBackoff::IsWaiting(const std::string& train, const std::string& seatType,
                             Clock::time_point now) const {
    const auto found = entries_.find(KeyOf(train, seatType));
    return found != entries_.end() && now < found->second.waitUntil;
}

std::chrono::milliseconds OrderBackoff::RecordFailure(const std::string& train,
                                                      const std::string& seatType,
                                                      Clock::time_point now) {
    // An existing entry stays untouched, so its doubled wait survives.
    auto [entry, added] = entries_.try_emplace(KeyOf(train, seatType), Entry{firstWait_, {}});
    const std::chrono::milliseconds wait = entry->second.nextWait;
    entry->second.waitUntil = now + wait;
    // With 1000 and 3000 ms the waits run 1000, 2000, 3000, 3000.
    entry->second.nextWait = std::min(wait * 2, longestWait_);
    return wait;
}

void OrderBackoff::Reset(const std::string& train, const std::string& seatType) {
    entries_.erase(KeyOf(train, seatType));
}

}  // namespace lunvex
