#pragma once
// Every request the service received, oldest first, up to a limit. Thread-safe.

#include <deque>
#include <mutex>
#include <vector>

#include "sim/http/HttpMessage.h"
#include "sim/service/Simulator.h"

namespace lunvex::sim {

class RequestLog {
public:
    explicit RequestLog(std::size_t limit) : limit_(limit) {}

    void Add(const HttpRequest& request);
    std::vector<LoggedRequest> Entries() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::size_t limit_;
    std::deque<LoggedRequest> entries_;
};

}  // namespace lunvex::sim
