#include "away/AwayNotifier.h"

#include <QDateTime>
#include <QTimeZone>

#include "away/AwayEvents.h"
#include "away/MailSender.h"
#include "away/WebhookSender.h"

namespace lunvex {

namespace {

// The last look at an order comes this long before its deadline; its expiry is reported this
// long after it.
constexpr std::chrono::seconds kExpiryMargin(3);

// The steady-clock moment of a wall-clock one.
TaskLane::Clock::time_point SteadyAt(std::chrono::system_clock::time_point when) {
    return TaskLane::Clock::now() + std::chrono::duration_cast<TaskLane::Clock::duration>(
                                        when - std::chrono::system_clock::now());
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> BeijingTime(const std::string& text) {
    QDateTime time =
        QDateTime::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!time.isValid()) {
        return std::nullopt;
    }
    time.setTimeZone(QTimeZone(8 * 3600));
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

AwayNotifier::AwayNotifier(OrderListQuery unfinishedOrders, std::string payUrl, AwayTiming timing)
    : unfinishedOrders_(std::move(unfinishedOrders)),
      payUrl_(std::move(payUrl)),
      timing_(std::move(timing)),
      queue_(
          [this](const std::string& line) {
              log_.Update([&line](const DeliveryQueue::LogSink& sink) {
                  if (sink) {
                      sink(line);
                  }
              });
          },
          timing_.retryDelays) {}

std::vector<AwayChannel> AwayNotifier::Channels(const AwaySettings& settings) {
    std::vector<AwayChannel> channels;
    if (settings.webhook.enabled) {
        channels.push_back({"网络钩子", [webhook = settings.webhook](const AwayMessage& message) {
                                return SendWebhook(webhook, message);
                            }});
    }
    if (settings.mail.enabled) {
        channels.push_back({"邮件", [mail = settings.mail](const AwayMessage& message) {
                                return SendMail(mail, message);
                            }});
    }
    return channels;
}

void AwayNotifier::Deliver(const AwayMessage& message) {
    for (const AwayChannel& channel : Channels(settings_.Get())) {
        queue_.Post(channel, message);
    }
}

// The seats are read from the unfinished-order list on the watch lane, never on the caller's.
void AwayNotifier::OrderConcluded(const OrderNotice& notice) {
    if (!notice.placed) {
        Deliver(OrderMessage(notice, {}, payUrl_));
        return;
    }
    watch_.Run([this, notice] { OrderPlaced(notice); });
}

void AwayNotifier::SessionLost() {
    Deliver(SessionLostMessage());
}

void AwayNotifier::GrabbingEnded() {
    Deliver(GrabbingEndedMessage());
}

void AwayNotifier::OrderPlaced(const OrderNotice& notice) {
    const std::optional<std::vector<OrderRecord>> tickets =
        unfinishedOrders_ ? unfinishedOrders_() : std::nullopt;
    Deliver(OrderMessage(notice, tickets.value_or(std::vector<OrderRecord>{}), payUrl_));
    WatchPayment(notice);
}

void AwayNotifier::WatchPayment(const OrderNotice& notice) {
    const auto deadline = BeijingTime(notice.payDeadline);
    if (!deadline || notice.orderId.empty()) {
        return;
    }
    watch_.RunAt(SteadyAt(*deadline - timing_.reminderLead), [this, notice] {
        if (IsUnpaid(notice.orderId).value_or(true)) {
            Deliver(PaymentReminderMessage(notice, payUrl_));
            reminderSink_.Update([&notice](const ReminderSink& sink) {
                if (sink) {
                    sink(notice);
                }
            });
        }
    });
    // The service drops a lapsed order from the unfinished-order list, just as a paid one: the
    // last look is taken just before the deadline, and an order still unpaid then is reported
    // expired once the deadline has passed.
    const auto expiry = SteadyAt(*deadline + kExpiryMargin);
    watch_.RunAt(SteadyAt(*deadline - kExpiryMargin), [this, notice, expiry] {
        if (IsUnpaid(notice.orderId) == true) {
            watch_.RunAt(expiry, [this, notice] { Deliver(OrderExpiredMessage(notice)); });
        }
    });
}

std::optional<bool> AwayNotifier::IsUnpaid(const std::string& orderId) {
    const std::optional<std::vector<OrderRecord>> tickets =
        unfinishedOrders_ ? unfinishedOrders_() : std::nullopt;
    if (!tickets) {
        return std::nullopt;
    }
    for (const OrderRecord& ticket : *tickets) {
        if (ticket.sequence_no == orderId) {
            return true;
        }
    }
    return false;
}

}  // namespace lunvex
