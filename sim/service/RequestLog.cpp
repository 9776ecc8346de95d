/*
 * Keeps the latest requests in memory and, once WriteTo has opened a file, also appends each as a
 * line there. One mutex guards both, so lines and entries keep the same order when several threads
 * call Add.
 */
#include "sim/service/RequestLog.h"

#include <algorithm>

namespace lunvex::sim {
namespace {

// The request as one line; the password never reaches the file, and line breaks in the body
// cannot start a line of their own.
std::string FileLine(const HttpRequest& request) {
    std::string body = request.body;
    constexpr std::string_view password = "userDTO.password=";
    for (std::size_t at = body.find(password); at != std::string::npos;
         at = body.find(password, at + 1)) {
        const std::size_t start = at + password.size();
        // A password in the last field has no "&" after it, so the end of the body closes it:
        // "userDTO.password=abc" becomes "userDTO.password=***".
        const std::size_t end = std::min(body.find('&', start), body.size());
        body.replace(start, end - start, "***");
    }
    std::string line = request.method + " " + request.path +
                       (request.query.empty() ? "" : "?" + request.query) +
                       (body.empty() ? "" : " " + body);
    // This runs before the final line break is added, which is then the only one in the line.
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return line + "\n";
}

}  // namespace

bool RequestLog::WriteTo(const std::string& fileName) {
    std::lock_guard lock(mutex_);
    file_.open(fileName, std::ios::app);
    return file_.is_open();
}

void RequestLog::Add(const HttpRequest& request,
                     std::chrono::sys_time<std::chrono::milliseconds> at) {
    LoggedRequest entry{request.method,      request.path, request.query,
                        request.headerLines, request.body, at};
    std::lock_guard lock(mutex_);
    if (file_.is_open()) {
        // The flush hands each line over at once, so it can be read while the program runs.
        file_ << FileLine(request) << std::flush;
    }
    // With a limit of 0 the test below would hold for an empty deque and pop from it. The file
    // line is already written by then.
    if (limit_ == 0) {
        return;
    }
    if (entries_.size() == limit_) {
        entries_.pop_front();
    }
    entries_.push_back(std::move(entry));
}

// Returns a copy, so the caller can go through it without the lock while Add continues.
std::vector<LoggedRequest> RequestLog::Entries() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

void RequestLog::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace lunvex::sim
