#pragma once
// Every request the service received, oldest first, up to a limit, and optionally a file with
// one line per request. Thread-safe.

#include <chrono>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "sim/http/HttpMessage.h"
#include "sim/service/Simulator.h"

namespace lunvex::sim {

class RequestLog {
public:
    explicit RequestLog(std::size_t limit) : limit_(limit) {}

    // From now on also appends one line per request to the file ("METHOD path?query body",
    // the password masked). False when the file cannot be opened.
    bool WriteTo(const std::string& fileName);
    void Add(const HttpRequest& request, std::chrono::sys_time<std::chrono::milliseconds> at);
    std::vector<LoggedRequest> Entries() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::size_t limit_;
    std::deque<LoggedRequest> entries_;
    std::ofstream file_;
};

}  // namespace lunvex::sim
