#pragma once
// Away mode: each event of grabbing and of a placed order's payment goes to every enabled
// channel (webhook, mail) through the delivery queue; nothing here waits for a send, so any
// thread may report an event. A placed order is watched: a reminder goes out `reminderLead`
// before its pay deadline while it is still listed unpaid, and a last message when the deadline
// passes with it still listed a moment before.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "away/ChannelSettings.h"
#include "away/DeliveryQueue.h"
#include "away/TaskLane.h"
#include "client/Records.h"
#include "grab/OrderNotice.h"
#include "util/Guarded.h"

namespace lunvex {

struct AwayTiming {
    std::chrono::seconds reminderLead = std::chrono::minutes(10);
    std::vector<std::chrono::milliseconds> retryDelays = DeliveryQueue::DefaultRetryDelays();
};

// The unfinished-order list now; nullopt when it could not be read.
using OrderListQuery = std::function<std::optional<std::vector<OrderRecord>>()>;

class AwayNotifier {
public:
    AwayNotifier(OrderListQuery unfinishedOrders, std::string payUrl, AwayTiming timing = {});

    void SetSettings(const AwaySettings& settings) { settings_.Set(settings); }
    // Where a given-up send is logged; an empty sink drops the line. Clearing it waits for a
    // line being logged.
    void SetLogSink(DeliveryQueue::LogSink sink) { log_.Set(std::move(sink)); }
    AwaySettings Settings() const { return settings_.Get(); }
    // The service's unfinished-order page, where an order is paid.
    const std::string& PayUrl() const { return payUrl_; }
    // Told of each payment reminder as it falls due, whether or not a channel is enabled (the
    // desktop's own reminder), on the payment watch's thread. Clearing it waits for a call
    // under way.
    using ReminderSink = std::function<void(const OrderNotice&)>;
    void SetReminderSink(ReminderSink sink) { reminderSink_.Set(std::move(sink)); }

    void OrderConcluded(const OrderNotice& notice);
    void SessionLost();
    void GrabbingEnded();

    // The enabled channels of `settings`, each with its settings copied in.
    static std::vector<AwayChannel> Channels(const AwaySettings& settings);

private:
    void Deliver(const AwayMessage& message);
    void OrderPlaced(const OrderNotice& notice);
    void WatchPayment(const OrderNotice& notice);
    // Whether `orderId` is in the unfinished-order list; nullopt when the list is unreadable.
    std::optional<bool> IsUnpaid(const std::string& orderId);

    OrderListQuery unfinishedOrders_;
    const std::string payUrl_;
    const AwayTiming timing_;
    Guarded<AwaySettings> settings_;
    Guarded<DeliveryQueue::LogSink> log_;
    Guarded<ReminderSink> reminderSink_;
    DeliveryQueue queue_;
    TaskLane watch_;  // after the queue, which its tasks use: ends first
};

// When a pay deadline ("yyyy-MM-dd HH:mm:ss", 北京时间) falls; nullopt when unreadable.
std::optional<std::chrono::system_clock::time_point> BeijingTime(const std::string& text);

}  // namespace lunvex
