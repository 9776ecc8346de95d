/*
 * Runs each channel's sends on a lane created at its first message and kept until the queue ends.
 * Post trims the message and queues the first attempt; Attempt then reschedules itself on the same
 * lane until a send succeeds or the delays run out.
 */
#include "away/DeliveryQueue.h"

namespace lunvex {

std::vector<std::chrono::milliseconds> DeliveryQueue::DefaultRetryDelays() {
    using std::chrono::seconds;
    return {seconds(5), seconds(15), seconds(30), seconds(60), seconds(120)};
}

DeliveryQueue::DeliveryQueue(LogSink log, std::vector<std::chrono::milliseconds> retryDelays,
                             std::shared_ptr<LaneClock> clock)
    : log_(std::move(log)), retryDelays_(std::move(retryDelays)), clock_(std::move(clock)) {}

// The lanes end (each waiting for its running send) before the rest of the queue.
DeliveryQueue::~DeliveryQueue() {
    std::map<std::string, std::unique_ptr<TaskLane>> lanes;
    {
        std::lock_guard lock(mutex_);
        // The lanes are moved out under the lock but destroyed after it is released, so the mutex
        // is not held while a send finishes.
        lanes.swap(lanes_);
    }
    lanes.clear();
}

void DeliveryQueue::Post(const AwayChannel& channel, const AwayMessage& message) {
    TaskLane& lane = LaneOf(channel.name);
    lane.Run([this, &lane, channel, bounded = BoundedMessage(message)] {
        Attempt(lane, channel, bounded, 0);
    });
}

TaskLane& DeliveryQueue::LaneOf(const std::string& channelName) {
    std::lock_guard lock(mutex_);
    // Lanes sit behind pointers and are not removed before destruction, so the references captured
    // by tasks stay valid as the map grows.
    std::unique_ptr<TaskLane>& lane = lanes_[channelName];
    if (!lane) {
        lane = std::make_unique<TaskLane>(clock_);
    }
    return *lane;
}

void DeliveryQueue::Attempt(TaskLane& lane, const AwayChannel& channel, const AwayMessage& message,
                            std::size_t failures) {
    const DeliveryOutcome outcome = channel.send(message);
    if (outcome.sent) {
        return;
    }
    // The failure count doubles as the index of the next delay. Five delays allow six sends:
    // failures 0 to 4 reschedule, 5 logs.
    if (failures < retryDelays_.size()) {
        lane.RunAt(lane.Now() + retryDelays_[failures], [this, &lane, channel, message, failures] {
            Attempt(lane, channel, message, failures + 1);
        });
        return;
    }
    if (log_) {
        log_("通知未能送达（" + channel.name + "）：" + message.title + "，" + outcome.detail +
             "\r\n");
    }
}

}  // namespace lunvex
