#include "sim/service/QueryLimiter.h"

#include <algorithm>

namespace lunvex::sim {
namespace {

constexpr std::size_t kMaxAddresses = 4096;

}  // namespace

void QueryLimiter::Set(const QueryLimit& limit) {
    limit_ = limit;
    addresses_.clear();
}

bool QueryLimiter::Throttled(const std::string& address, Clock::time_point now) {
    if (limit_.limit <= 0) {
        return false;
    }
    if (addresses_.size() >= kMaxAddresses) {
        Forget(now);
    }
    Address& entry = addresses_[address];
    if (now < entry.bannedUntil) {
        entry.ban = limit_.quietSpell.count() > 0 ? limit_.quietSpell
                                                  : std::min(entry.ban * 2, limit_.longestBan);
        entry.bannedUntil = now + entry.ban;
        return true;
    }
    while (!entry.recent.empty() && now - entry.recent.front() >= limit_.window) {
        entry.recent.pop_front();
    }
    if (entry.recent.size() < static_cast<std::size_t>(limit_.limit)) {
        entry.recent.push_back(now);
        return false;
    }
    entry.recent.clear();
    entry.ban = limit_.firstBan;
    entry.bannedUntil = now + entry.ban;
    return true;
}

void QueryLimiter::Forget(Clock::time_point now) {
    std::erase_if(addresses_, [&](const auto& entry) {
        const Address& address = entry.second;
        // The newest time is enough to test: when it has left the window, the older ones have too.
        return now >= address.bannedUntil &&
               (address.recent.empty() || now - address.recent.back() >= limit_.window);
    });
}

}  // namespace lunvex::sim
