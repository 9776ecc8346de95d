#pragma once
// The service's limit on ticket queries per client address: at most `limit` queries within a
// sliding window. Past it the address is banned; each query it makes during the ban doubles the
// ban (up to a ceiling) and starts it afresh, so the ban ends only after a quiet spell as long as
// the ban itself; with a quiet spell set, each query starts the ban again at that length. Not
// thread-safe: the service holds its lock while using it.

#include <chrono>
#include <deque>
#include <string>
#include <unordered_map>

#include "sim/service/Simulator.h"

namespace lunvex::sim {

class QueryLimiter {
public:
    using Clock = std::chrono::steady_clock;

    void Set(const QueryLimit& limit);
    // Counts a query from `address` at `now`; true when it is to be answered as throttled.
    bool Throttled(const std::string& address, Clock::time_point now);

private:
    struct Address {
        std::deque<Clock::time_point> recent;  // queries within the window, oldest first
        Clock::time_point bannedUntil{};
        std::chrono::milliseconds ban{0};
    };

    void Forget(Clock::time_point now);

    QueryLimit limit_;
    std::unordered_map<std::string, Address> addresses_;
};

}  // namespace lunvex::sim
