#pragma once
// A local HTTPS webhook sink for away-mode tests: a loopback server (the process's loopback
// certificate, which it makes the transport trust) that keeps every accepted body with its
// arrival time, and can answer the first requests with other statuses.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "net/LoopbackServer.h"

namespace lunvex::testing {

class WebhookSink {
public:
    struct Arrival {
        std::string body;
        std::chrono::system_clock::time_point at;
    };

    WebhookSink();

    std::string Url() const { return server_.Url("/hook"); }
    // The statuses the next requests are answered with; 200 after them.
    void AnswerFirst(std::vector<int> statuses);
    // The bodies accepted so far, once there are at least `count` or after 20 s (0: at once).
    std::vector<std::string> WaitForBodies(std::size_t count);
    std::vector<Arrival> WaitForArrivals(std::size_t count);
    int Requests();
    // The next request waits, unanswered, until Release() (at most 20 s).
    void HoldNext();
    bool IsHolding();
    void Release();

private:
    LoopbackServer server_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<int> statuses_;
    std::vector<Arrival> arrivals_;
    int requests_ = 0;
    bool holdNext_ = false;
    bool holding_ = false;
    bool released_ = false;
};

}  // namespace lunvex::testing
