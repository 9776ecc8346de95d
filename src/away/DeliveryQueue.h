#pragma once
// Sends away messages, each channel on a lane of its own, so a slow or failing channel never
// holds up another, and nothing waits for a send. A failed send is tried again after each of
// the retry delays; after the last it is given up with one log line.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "away/AwayMessage.h"
#include "away/ChannelSettings.h"
#include "away/TaskLane.h"

namespace lunvex {

// One way to the traveller: its name as the log shows it ("网络钩子", "邮件") and its sender,
// which holds a copy of the channel's settings.
struct AwayChannel {
    std::string name;
    std::function<DeliveryOutcome(const AwayMessage&)> send;
};

class DeliveryQueue {
public:
    using LogSink = std::function<void(const std::string& line)>;  // line ends in "\r\n"

    // About four minutes of tries: 5 s, 15 s, 30 s, 60 s, 120 s.
    static std::vector<std::chrono::milliseconds> DefaultRetryDelays();

    explicit DeliveryQueue(
        LogSink log, std::vector<std::chrono::milliseconds> retryDelays = DefaultRetryDelays(),
        std::shared_ptr<LaneClock> clock = LaneClock::Steady());
    ~DeliveryQueue();
    DeliveryQueue(const DeliveryQueue&) = delete;
    DeliveryQueue& operator=(const DeliveryQueue&) = delete;

    void Post(const AwayChannel& channel, const AwayMessage& message);

private:
    TaskLane& LaneOf(const std::string& channelName);
    void Attempt(TaskLane& lane, const AwayChannel& channel, const AwayMessage& message,
                 std::size_t failures);

    LogSink log_;
    const std::vector<std::chrono::milliseconds> retryDelays_;
    const std::shared_ptr<LaneClock> clock_;
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<TaskLane>> lanes_;
};

}  // namespace lunvex
