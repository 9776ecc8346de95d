/*
 * Returns copies of trains whose seat counts may be older than the real stock, leaving the trains
 * themselves untouched.
 */
#include "sim/service/StockCache.h"

namespace lunvex::sim {

void StockCache::SetLag(std::chrono::milliseconds lag) {
    lag_ = lag;
    entries_.clear();
}

Train StockCache::Shown(const Train& train, Clock::time_point now) {
    Train shown = train;
    if (lag_.count() <= 0) {
        return shown;
    }
    const std::pair<long, std::string> key{train.date.time_since_epoch().count(), train.spec.code};
    auto found = entries_.find(key);
    // With a lag of 500 ms, counts taken at 0 are still shown at 499 and replaced at 500.
    if (found == entries_.end() || now - found->second.taken >= lag_) {
        found = entries_.insert_or_assign(key, Entry{train.spec.seats, now}).first;
    }
    shown.spec.seats = found->second.seats;
    return shown;
}

}  // namespace lunvex::sim
