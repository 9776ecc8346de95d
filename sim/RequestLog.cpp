/*
 * Records requests in a deque that drops its oldest entry once the limit is reached. One mutex
 * guards all access, and readers get a copy, so they can go through it while requests keep
 * arriving.
 */
#include "sim/RequestLog.h"

namespace lunvex::sim {

void RequestLog::Add(const HttpRequest& request,
                     std::chrono::sys_time<std::chrono::milliseconds> at) {
    // The strings are copied before the lock is taken, which keeps the locked part short.
    LoggedRequest entry{request.method,      request.path, request.query,
                        request.headerLines, request.body, at};
    std::lock_guard lock(mutex_);
    // Must come before the size check: with a limit of 0 an empty deque would count as full, and
    // pop_front on it is undefined.
    if (limit_ == 0) {
        return;
    }
    if (entries_.size() == limit_) {
        entries_.pop_front();
    }
    entries_.push_back(std::move(entry));
}

std::vector<LoggedRequest> RequestLog::Entries() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

void RequestLog::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace lunvex::sim
