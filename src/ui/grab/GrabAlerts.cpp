/*
 * Turns what grabbing reports into notification texts, shows them on the desktop while the window
 * asks for attention, and passes order, session and end events on to away mode when it is given.
 * Alert is the one way out to the desktop; the static functions build its texts from their
 * arguments alone, so they need no window. The only state that changes between calls is
 * orderSinceLastEnd_, set by OrderConcluded and cleared by GrabbingEnded, so the order of those
 * two calls decides whether the end is told.
 */
#include "ui/grab/GrabAlerts.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <algorithm>

#include "away/AwayNotifier.h"
#include "away/TripText.h"
#include "grab/GrabRowCells.h"

namespace lunvex {

namespace {

constexpr std::size_t kListedRows = 5;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// "张三、李四：1月28日 G101 北京南→上海虹桥 二等座"
QString Trip(const OrderNotice& notice) {
    return Text(TripText(notice));
}

}  // namespace

GrabAlerts::GrabAlerts(QWidget& window, DesktopNotifier notifier, AwayNotifier* away)
    : window_(window), notifier_(std::move(notifier)), away_(away) {}

// Away mode first: it only queues the messages.
void GrabAlerts::OrderConcluded(const OrderNotice& notice) {
    // Set for an order that could not be confirmed as well, and also without away mode, so the
    // flag does not depend on who is listening.
    orderSinceLastEnd_ = true;
    if (away_ != nullptr) {
        away_->OrderConcluded(notice);
    }
    Alert(Summary(notice), Body(notice), DesktopNotifier::Urgency::kCritical);
}

void GrabAlerts::SessionLost(const std::vector<GrabRequest>& grabbing) {
    if (away_ != nullptr) {
        away_->SessionLost();
    }
    Alert(QStringLiteral("登录失效"), SessionLostBody(grabbing),
          DesktopNotifier::Urgency::kCritical);
}

// An order followed by an end sends nothing here, while a second end with no order in between is
// told. The flag is cleared either way, so an order silences one end only.
void GrabAlerts::GrabbingEnded() {
    if (away_ != nullptr && !orderSinceLastEnd_) {
        away_->GrabbingEnded();
    }
    orderSinceLastEnd_ = false;
}

QString GrabAlerts::Summary(const OrderNotice& notice) {
    const QString trip =
        Text(notice.trainCode) + QStringLiteral(" ") + Text(DateText(notice.travelDate));
    return (notice.placed ? QStringLiteral("购票成功：") : QStringLiteral("请手动查看购票信息：")) +
           trip;
}

QString GrabAlerts::Body(const OrderNotice& notice) {
    QString body = Trip(notice);
    // An unconfirmed order returns here, so its order number, payment deadline and waiting
    // journeys are left out even if the notice carries them.
    if (!notice.placed) {
        return body + QStringLiteral("\n下单结果未能确认，请到未完成订单中查看");
    }
    if (!notice.orderId.empty()) {
        body += QStringLiteral("\n订单号：") + Text(notice.orderId);
    }
    body += notice.payDeadline.empty() ? QStringLiteral("\n请尽快到未完成订单中支付")
                                       : QStringLiteral("\n请在 ") + Text(notice.payDeadline) +
                                             QStringLiteral("（北京时间）前支付");
    // othersHeld is clamped to 0 before the cast, because a negative such as -1 would turn into a
    // huge unsigned count.
    const std::string waiting =
        JourneysWaitingText(static_cast<std::size_t>(std::max(notice.othersHeld, 0)));
    return waiting.empty() ? body : body + QStringLiteral("\n") + Text(waiting);
}

void GrabAlerts::PaymentDue(const OrderNotice& notice) {
    Alert(PaymentDueSummary(notice), PaymentDueBody(notice), DesktopNotifier::Urgency::kCritical);
}

QString GrabAlerts::PaymentDueSummary(const OrderNotice& notice) {
    return QStringLiteral("订单即将过期，请尽快支付：") + Text(notice.trainCode) +
           QStringLiteral(" ") + Text(DateText(notice.travelDate));
}

QString GrabAlerts::PaymentDueBody(const OrderNotice& notice) {
    return Trip(notice) + QStringLiteral("\n订单号：") + Text(notice.orderId) +
           QStringLiteral("\n请在 ") + Text(notice.payDeadline) +
           QStringLiteral("（北京时间）前到未完成订单中支付");
}

std::string GrabAlerts::PaymentDueLogLine(const OrderNotice& notice) {
    return "订单即将过期，请尽快支付!订单号：" + notice.orderId + ",日期：" +
           DateText(notice.travelDate) + ",车次：" + notice.trainCode + ",席别：" +
           SeatClassWithBerths(notice.seatClass, notice.berths) + ",支付截止：" +
           notice.payDeadline + "（北京时间）\r\n";
}

QString GrabAlerts::SessionLostBody(const std::vector<GrabRequest>& grabbing) {
    QString body = QStringLiteral("抢票继续查询，但重新登录前不会下单。请重新登录。");
    // Seven requests give five lines and then the dots; exactly five give five lines and no dots.
    for (std::size_t i = 0; i < grabbing.size() && i < kListedRows; ++i) {
        const GrabRequest& request = grabbing[i];
        body += QStringLiteral("\n") + Text(request.passenger.passenger_name) +
                QStringLiteral(" ") + Text(request.trainCode) + QStringLiteral(" ") +
                Text(DateText(request.travelDate));
    }
    if (grabbing.size() > kListedRows) {
        body += QStringLiteral("\n……");
    }
    return body;
}

// The notification is sent first: the window's alert never waits for it.
void GrabAlerts::Alert(const QString& summary, const QString& body,
                       DesktopNotifier::Urgency urgency) {
    notifier_.Notify(summary, body, urgency);
    QApplication::alert(&window_);
}

}  // namespace lunvex
