#pragma once
// The counts the ticket query shows come from a cache: a train's counts are taken from the real
// stock when first asked and then served unchanged until they are `lag` old, so a query can show
// seats that orders have already taken. A zero lag serves the real stock. Not thread-safe: the
// service holds its lock while using it.

#include <chrono>
#include <map>
#include <string>
#include <utility>

#include "sim/service/TrainTable.h"

namespace lunvex::sim {

class StockCache {
public:
    using Clock = std::chrono::steady_clock;

    void SetLag(std::chrono::milliseconds lag);
    // The train as a query shows it: its counts as the cache holds them at `now`.
    Train Shown(const Train& train, Clock::time_point now);

private:
    struct Entry {
        std::map<std::string, std::string> seats;
        Clock::time_point taken;
    };

    std::chrono::milliseconds lag_{0};
    std::map<std::pair<long, std::string>, Entry> entries_;  // by (day, train code)
};

}  // namespace lunvex::sim
