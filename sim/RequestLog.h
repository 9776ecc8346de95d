#pragma once
// Every request the service received, oldest first, up to a limit. Thread-safe.

#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

#include "sim/HttpMessage.h"
#include "sim/Simulator.h"

namespace lunvex::sim {

class RequestLog {
public:
    explicit RequestLog(std::size_t limit) : limit_(limit) {}

    void Add(const HttpRequest& request, std::chrono::sys_time<std::chrono::milliseconds> at);
    std::vector<LoggedRequest> Entries() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::size_t limit_;
    std::deque<LoggedRequest> entries_;
};

}  // namespace lunvex::sim
