/*
 * Runs a webhook endpoint on a loopback server and records what it receives. A request to /hook
 * passes through one handler that may first hold it, then picks its status, stores the body if
 * that status is 200, and answers. The handler and the test-side methods share their state under
 * mutex_, and arrived_ carries news both ways: an arrival to the waiting test, a release to the
 * held handler.
 */
#include "support/WebhookSink.h"

#include <utility>

#include "net/HttpExchange.h"

namespace lunvex::testing {

WebhookSink::WebhookSink() {
    TransportOptions options = GetTransportOptions();
    options.caFile = LoopbackServer::CaFile();
    SetTransportOptions(options);
    server_.On("/hook", [this](const httplib::Request& request, httplib::Response& response) {
        int status = 200;
        {
            std::unique_lock lock(mutex_);
            if (std::exchange(holdNext_, false)) {
                holding_ = true;
                arrived_.notify_all();
                // The wait gives up the mutex, so IsHolding() and Release() can run while the
                // request is held.
                arrived_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
                holding_ = false;
            }
            // AnswerFirst({500, 503}) thus answers 500, 503, then 200, and only the third body is
            // kept.
            if (!statuses_.empty()) {
                status = statuses_.front();
                statuses_.erase(statuses_.begin());
            }
            if (status == 200) {
                arrivals_.push_back({request.body, std::chrono::system_clock::now()});
            }
            ++requests_;
        }
        arrived_.notify_all();
        response.status = status;
        response.set_content("{}", "application/json");
    });
}

void WebhookSink::AnswerFirst(std::vector<int> statuses) {
    std::lock_guard lock(mutex_);
    statuses_ = std::move(statuses);
}

std::vector<WebhookSink::Arrival> WebhookSink::WaitForArrivals(std::size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return arrivals_.size() >= count; });
    return arrivals_;
}

std::vector<std::string> WebhookSink::WaitForBodies(std::size_t count) {
    std::vector<std::string> bodies;
    for (Arrival& arrival : WaitForArrivals(count)) {
        bodies.push_back(std::move(arrival.body));
    }
    return bodies;
}

void WebhookSink::HoldNext() {
    std::lock_guard lock(mutex_);
    holdNext_ = true;
}

bool WebhookSink::IsHolding() {
    std::lock_guard lock(mutex_);
    return holding_;
}

void WebhookSink::Release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    arrived_.notify_all();
}

int WebhookSink::Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace lunvex::testing
