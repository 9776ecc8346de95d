#include "support/WebhookSink.h"

#include "net/HttpExchange.h"

namespace lunvex::testing {

WebhookSink::WebhookSink() {
    TransportOptions options = GetTransportOptions();
    options.caFile = LoopbackServer::CaFile();
    SetTransportOptions(options);
    server_.On("/hook", [this](const httplib::Request& request, httplib::Response& response) {
        int status = 200;
        {
            std::lock_guard lock(mutex_);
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

int WebhookSink::Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace lunvex::testing
