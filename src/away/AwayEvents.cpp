/*
 * Turns what happened to an order or to the grabbing into the title, text and placeholder values
 * of an away message. The order messages start from one shared set of trip fields and then add
 * their own title and text, while the session and end-of-grabbing ones are fixed texts without
 * fields. The functions keep no state and send nothing: AwayNotifier calls them and queues the
 * result.
 */
#include "away/AwayEvents.h"

#include "away/TripText.h"
#include "grab/GrabRowCells.h"
#include "util/TextOps.h"
#include "util/TravelDate.h"

namespace lunvex {

namespace {

// "张三 05车012A号；李四 05车012B号"
std::string Seats(const OrderNotice& notice, const std::vector<OrderRecord>& tickets) {
    std::vector<std::string> seats;
    for (const OrderRecord& ticket : tickets) {
        // The list may hold tickets of other orders, so only those with this order's number count;
        // with no match the result is empty.
        if (ticket.sequence_no == notice.orderId) {
            seats.push_back(ticket.passenger_name + " " + ticket.coach_name + "车" +
                            ticket.seat_name);
        }
    }
    return JoinTexts(seats, "；");
}

// The fields of an order's trip.
AwayMessage TripMessage(const OrderNotice& notice, const std::string& payUrl) {
    AwayMessage message;
    // There is no "seats" value here: OrderMessage and TestMessage add it. An empty deadline stays
    // empty instead of becoming a bare time zone note.
    message.fields = {
        {"train", notice.trainCode},
        {"seatClass", SeatClassWithBerths(notice.seatClass, notice.berths)},
        {"date", DateText(notice.travelDate)},
        {"from", notice.fromStationName},
        {"to", notice.toStationName},
        {"passengers", JoinTexts(notice.passengerNames, "、")},
        {"orderNo", notice.orderId},
        {"deadline", notice.payDeadline.empty() ? "" : notice.payDeadline + "（北京时间）"},
        {"payUrl", payUrl},
    };
    return message;
}

}  // namespace

AwayMessage OrderMessage(const OrderNotice& notice, const std::vector<OrderRecord>& tickets,
                         const std::string& payUrl) {
    AwayMessage message = TripMessage(notice, payUrl);
    // Set before the early return below, so that the field exists for an unconfirmed order too.
    message.fields["seats"] = Seats(notice, tickets);
    const std::string trip = notice.trainCode + " " + DateText(notice.travelDate);
    if (!notice.placed) {
        message.title = "请手动查看购票信息：" + trip;
        message.text = TripText(notice) + "\n下单结果未能确认，请到未完成订单中查看：" + payUrl;
        return message;
    }
    message.title = "购票成功：" + trip;
    message.text = TripText(notice);
    if (!message.fields["seats"].empty()) {
        message.text += "\n座位：" + message.fields["seats"];
    }
    if (!notice.orderId.empty()) {
        message.text += "\n订单号：" + notice.orderId;
    }
    // The deadline is taken from the fields because it already names the time zone there:
    // "2027-01-10 12:30:00" reads "2027-01-10 12:30:00（北京时间）".
    message.text += notice.payDeadline.empty()
                        ? "\n请尽快到未完成订单中支付：" + payUrl
                        : "\n请在 " + message.fields["deadline"] + " 前支付：" + payUrl;
    // The test also keeps a negative count out of the unsigned cast, where it would become huge.
    if (notice.othersHeld > 0) {
        message.text += "\n" + JourneysWaitingText(static_cast<std::size_t>(notice.othersHeld));
    }
    return message;
}

AwayMessage PaymentReminderMessage(const OrderNotice& notice, const std::string& payUrl) {
    AwayMessage message = TripMessage(notice, payUrl);
    message.title =
        "订单即将过期，请尽快支付：" + notice.trainCode + " " + DateText(notice.travelDate);
    // Order number and deadline go in unchecked: AwayNotifier schedules a reminder only for an
    // order that has a number and a readable deadline.
    message.text = TripText(notice) + "\n订单号：" + notice.orderId + "\n请在 " +
                   message.fields["deadline"] + " 前支付：" + payUrl;
    return message;
}

AwayMessage OrderExpiredMessage(const OrderNotice& notice) {
    // The payUrl field is left empty, since the order can no longer be paid.
    AwayMessage message = TripMessage(notice, {});
    message.title = "订单已过期未支付：" + notice.trainCode + " " + DateText(notice.travelDate);
    message.text = TripText(notice) + "\n订单号：" + notice.orderId + "\n支付期限已过，座位已释放";
    return message;
}

AwayMessage SessionLostMessage() {
    return {"登录失效", "抢票继续查询，但重新登录前不会下单。请重新登录。", {}};
}

AwayMessage GrabbingEndedMessage() {
    return {"抢票结束", "抢票列表中已没有要抢的车票。", {}};
}

AwayMessage TestMessage(const std::string& payUrl) {
    OrderNotice sample;
    sample.placed = true;
    sample.trainCode = "G1";
    sample.travelDate = std::chrono::year{2027} / 1 / 20;
    sample.fromStationName = "北京南";
    sample.toStationName = "上海虹桥";
    sample.passengerNames = {"张三", "李四"};
    sample.orderId = "E000000000";
    sample.payDeadline = "2027-01-10 12:30:00";
    AwayMessage message = TripMessage(sample, payUrl);
    // Written out in the form Seats produces, as the sample has no ticket records to draw from.
    message.fields["seats"] = "张三 05车012A号；李四 05车012B号";
    message.title = "Lunvex 测试通知（示例订单）";
    message.text = "这是一条测试通知，收到即表示通知设置正确。以下为示例订单：\n" +
                   TripText(sample) + "\n座位：" + message.fields["seats"] + "\n订单号：" +
                   sample.orderId + "\n请在 " + message.fields["deadline"] + " 前支付：" + payUrl;
    return message;
}

}  // namespace lunvex
