/*
 * Serves date texts from a mutex-guarded map keyed by the millisecond string and calls
 * MillisToDateText only on a miss; Prepare fills the same map early, under the key
 * ChinaMidnightMillis computes.
 */
#include "client/DateTextCache.h"

#include <chrono>

#include "client/TicketClient.h"

namespace lunvex {

DateTextCache& DateTextCache::Instance() {
    static DateTextCache* cache = new DateTextCache();  // worker threads may outlive statics
    return *cache;
}

std::string DateTextCache::TextFor(const std::string& millis) {
    if (std::optional<std::string> kept = Kept(millis)) {
        return *std::move(kept);
    }
    // Made outside the lock so other threads can read meanwhile. Two threads may both make the
    // same text; emplace keeps the first.
    std::string text = TicketClient::MillisToDateText(millis);
    std::lock_guard lock(mutex_);
    // A full map is emptied whole, so dropped dates are simply made again.
    if (texts_.size() >= kMostDates) {
        texts_.clear();
    }
    texts_.emplace(millis, text);
    return text;
}

void DateTextCache::Prepare(TravelDate date) {
    const std::string millis = ChinaMidnightMillis(date);
    if (!millis.empty()) {
        TextFor(millis);
    }
}

std::optional<std::string> DateTextCache::Kept(const std::string& millis) const {
    std::lock_guard lock(mutex_);
    const auto found = texts_.find(millis);
    if (found == texts_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string DateTextCache::ChinaMidnightMillis(TravelDate date) {
    if (!date.ok()) {
        return {};
    }
    using namespace std::chrono;
    // China is eight hours ahead of UTC: 1970-01-02 gives 86400000 - 28800000 = 57600000.
    const auto midnight = sys_days(date) - hours(8);
    return std::to_string(duration_cast<milliseconds>(midnight.time_since_epoch()).count());
}

}  // namespace lunvex
