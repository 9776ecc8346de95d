/*
 * Turns one grab event into the lines the log shows for it. GrabLogLines hands the event's variant
 * to LineMaker, which has an overload for each kind and returns finished lines, or none for kinds
 * the log leaves out. Nothing is kept between calls, and the texts shared with away mode come from
 * its own functions, so log and messages use the same wording.
 */
#include "ui/grab/GrabLogLines.h"

#include "away/AwayEvents.h"
#include "away/TripText.h"
#include "grab/RowState.h"
#include "util/DateTime.h"
#include "util/TravelDate.h"

namespace lunvex {

namespace {

// "<opening><date>,车次：<train>,购票人：<name><ending>\r\n"
std::string RequestLine(const char* opening, const GrabRequest& request,
                        const std::string& ending = {}) {
    return opening + DateText(request.travelDate) + ",车次：" + request.trainCode + ",购票人：" +
           request.passenger.passenger_name + ending + "\r\n";
}

// "已下单 张三、李四：1月28日 G101 北京南→上海虹桥 二等座，订单号：E123456789": the journey's
// trip as the order holds it, after the lines of its travellers.
std::string TripLine(const OrderConcluded& e) {
    // Fills an OrderNotice only to reuse TripText; the fields not set here keep their defaults and
    // do not reach the line.
    OrderNotice notice;
    for (const GrabRequest& passenger : e.passengers) {
        notice.passengerNames.push_back(passenger.passenger.passenger_name);
    }
    notice.trainCode = e.train.trainCode;
    notice.seatClass = e.seatClass;
    notice.berths = e.berths;
    notice.travelDate = e.date;
    notice.fromStationName = e.train.stations.from.name;
    notice.toStationName = e.train.stations.to.name;
    return (e.placed ? "已下单 " : "待查看 ") + TripText(notice) +
           (e.orderId.empty() ? "" : "，订单号：" + e.orderId) + "\r\n";
}

// std::visit needs a matching overload for every alternative, so a new event kind does not compile
// until it is given one here, even if it returns no lines.
struct LineMaker {
    std::vector<std::string> operator()(const GrabStarted&) const { return {"抢票开始！\r\n"}; }
    std::vector<std::string> operator()(const GrabStopped&) const { return {"抢票已停止！\r\n"}; }
    // A start that found nothing to grab says why, as the phone is told.
    std::vector<std::string> operator()(const GrabEnded& e) const {
        return {(e.nothingToGrab ? GrabbingEndedMessage().text : std::string("抢票结束")) + "\r\n"};
    }
    std::vector<std::string> operator()(const TryCounted&) const { return {}; }
    // Logged once, with the pause's length and the time of the next try; the ticking itself is
    // shown in the list's 状态 column.
    std::vector<std::string> operator()(const ThrottlePaused& e) const {
        return {ThrottleCountdownText(e.pause.length) + "，" +
                FormatWithPatterns(e.probeAt, "", "HH:mm:ss") + "试查一次\r\n"};
    }
    std::vector<std::string> operator()(const OrderRefused& e) const {
        return {RequestLine("下单失败!日期：", e.request,
                            ",原因：" + OrderStepFailureText(e.step, e.reason))};
    }
    // One line per traveller, then the trip as a whole, then the journeys held back, if any: two
    // travellers with one other journey held give four lines.
    std::vector<std::string> operator()(const OrderConcluded& e) const {
        std::vector<std::string> lines;
        for (const GrabRequest& passenger : e.passengers) {
            lines.push_back(RequestLine(e.placed ? "购票成功!日期：" : "请手动查看购票信息!日期：",
                                        passenger,
                                        ",席别：" + SeatClassWithBerths(e.seatClass, e.berths)));
        }
        lines.push_back(TripLine(e));
        if (e.othersHeld > 0) {
            lines.push_back("另有" + std::to_string(e.othersHeld) + "个行程待订单" + e.orderId +
                            "付款或取消后继续下单\r\n");
        }
        return lines;
    }
    // GrabScreen shows this event as an alert; the order's log lines come from OrderConcluded.
    std::vector<std::string> operator()(const OrderNoticed&) const { return {}; }
    std::vector<std::string> operator()(const SessionLost&) const {
        return {"登录失效!抢票继续查询，重新登录后继续下单\r\n"};
    }
};

}  // namespace

std::vector<std::string> GrabLogLines(const GrabEvent& event) {
    return std::visit(LineMaker{}, event);
}

}  // namespace lunvex
