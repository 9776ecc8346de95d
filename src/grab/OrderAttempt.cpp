#include "grab/OrderAttempt.h"

#include <array>
#include <functional>

#include "client/ResultTexts.h"
#include "grab/GrabService.h"
#include "grab/StopAwareSleep.h"

namespace lunvex {

namespace {

std::string PurposeCode(const GrabTask& task) {
    return task.ticketType == "3" ? "0X00" : "ADULT";
}

// The answer itself when it is "成功", else the failure text made of `prefix` and the answer.
std::string Checked(const std::string& answer, const std::string& prefix) {
    return answer == ResultSuccess ? std::string(ResultSuccess) : prefix + answer;
}

// The order check for the task's passenger, and its party's when it has one.
std::string CheckOrderInfo(GrabTask& task, GrabService& service) {
    if (task.fellowPassengers.empty()) {
        return service.CheckOrderInfo(task.seatType, task.ticketType, task.passengerName,
                                      task.passengerType, task.idTypeCode, task.idNo,
                                      task.passengerTicketStr, task.oldPassengerStr, task.token);
    }
    std::vector<OrderPassenger> passengers{OrderPassenger{
        task.ticketType, task.passengerName, task.passengerType, task.idTypeCode, task.idNo}};
    passengers.insert(passengers.end(), task.fellowPassengers.begin(), task.fellowPassengers.end());
    return service.CheckOrderInfo(task.seatType, passengers, task.passengerTicketStr,
                                  task.oldPassengerStr, task.token);
}

// Steps up to the queue confirmation; "成功" when the order went into the queue.
std::optional<std::string> ConfirmIntoQueue(GrabTask& task, const OrderAttemptContext& context) {
    GrabService& service = context.service;
    const std::array<std::function<std::string()>, 6> steps{
        [&] {
            return service.CheckUser() == ResultSuccess ? std::string(ResultSuccess)
                                                        : std::string(ResultUserCheckFailed);
        },
        [&] {
            return Checked(service.SubmitOrderRequest(task.secretStr, task.travelDate,
                                                      context.returnDate, PurposeCode(task),
                                                      task.fromStationName, task.toStationName),
                           "提交订单请求失败!失败原因:");
        },
        [&] {
            const std::string answer = service.LoadBookingPage(
                task.token, task.leftTicketStr, task.pageTrainDate, task.keyCheckIsChange);
            return answer == ResultSuccess ? std::string(ResultSuccess) : "初始化信息失败!";
        },
        [&] { return Checked(CheckOrderInfo(task, service), "检查订单信息失败!失败原因:"); },
        [&] {
            return Checked(
                service.GetQueueCount(task.pageTrainDate, task.trainNo, task.trainCode,
                                      task.seatType, task.fromStationCode, task.toStationCode,
                                      task.leftTicket, "00", task.token),
                "获取队列数量失败!失败原因:");
        },
        [&] {
            const std::string answer = service.ConfirmSingleForQueue(
                task.passengerTicketStr, task.oldPassengerStr, "", "00", task.keyCheckIsChange,
                task.leftTicketStr, task.trainLocation, task.chooseSeats, "000", "00", "N",
                task.token);
            // No answer at all (the reply was lost or unreadable): the order may have been
            // queued all the same, so the order-number polls decide, as after a confirmation.
            return answer.empty() ? std::string(ResultSuccess)
                                  : Checked(answer, "确认进入队列失败!失败原因:");
        },
    };
    for (const auto& step : steps) {
        if (context.stop.stop_requested()) {
            return std::nullopt;
        }
        std::string answer = step();
        if (answer != ResultSuccess) {
            return answer;
        }
    }
    return std::string(ResultSuccess);
}

// Polls for the order number; false when the program is ending.
bool PollOrderNumber(GrabTask& task, const OrderAttemptContext& context) {
    for (int poll = 0; poll < kOrderNumberPolls; ++poll) {
        task.orderId = context.service.QueryOrderWaitTime("dc", task.token);
        if (!task.orderId.empty()) {
            return true;
        }
        if (!SleepUnlessStopped(context.pacing.orderPollPause, context.shutdown)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> OrderAttempt(GrabTask& task, const OrderAttemptContext& context) {
    const std::optional<std::string> queued = ConfirmIntoQueue(task, context);
    if (!queued || *queued != ResultSuccess) {
        return queued;
    }
    if (!PollOrderNumber(task, context)) {
        return std::nullopt;
    }
    if (task.orderId.empty()) {
        return "确认订单等待时间失败,请手动查看购票结果!";
    }
    if (context.service.ResultOrderForDcQueue(task.orderId, task.token) != ResultSuccess) {
        return "获取单程队列订单结果失败,请手动查看购票结果!";
    }
    return std::string(ResultSuccess);
}

}  // namespace lunvex
