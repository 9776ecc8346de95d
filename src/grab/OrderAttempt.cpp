/*
 * Carries one order from the user check to its final result. ConfirmIntoQueue runs six steps in a
 * fixed order, and what the service returns in one step is kept in the OrderSession for the later
 * ones. PollOrderNumber then waits for an order number, and OrderAttempt asks for the result of
 * that order. Failures before the queue confirmation end the attempt with their own outcome; after
 * it, an unclear end becomes a hand check, because an order may already exist.
 */
#include "grab/OrderAttempt.h"

#include <array>
#include <functional>

#include "client/ResultTexts.h"
#include "grab/GrabService.h"
#include "grab/StopAwareSleep.h"

namespace lunvex {

namespace {

std::string PurposeCode(const GrabRequest& request) {
    return request.IsStudent() ? "0X00" : "ADULT";
}

// Also returned for a single step that passed, so within the pipeline it means only "go on"; an
// order is placed when OrderAttempt itself returns it.
AttemptResult Placed() {
    return {StepOutcome::kDone, std::string(ResultSuccess)};
}

// The step's outcome with the failure in the log's words: `prefix` and the service's reason.
AttemptResult Checked(const StepResult& step, const std::string& prefix) {
    return step.Done() ? Placed() : AttemptResult{step.outcome, prefix + step.message};
}

// The steps up to the queue confirmation; done when the order went into the queue.
std::optional<AttemptResult> ConfirmIntoQueue(const GrabRequest& request, OrderSession& session,
                                              const OrderAttemptContext& context) {
    GrabService& service = context.service;
    // The order matters: the booking page supplies the token for the steps after it, and the order
    // check supplies the passenger strings that the confirmation sends. The lambdas capture by
    // reference, so each reads the session as the earlier steps left it.
    const std::array<std::function<AttemptResult()>, 6> steps{
        [&] {
            // The text is the same for every failed check; the outcome is what lets the worker
            // tell a lost session from other failures.
            const StepResult step = SessionStepResult(service.CheckSession());
            return step.Done() ? Placed()
                               : AttemptResult{step.outcome, std::string(ResultUserCheckFailed)};
        },
        [&] {
            return Checked(service.SubmitOrderRequest({session.secretStr, request.travelDate,
                                                       context.returnDate, PurposeCode(request),
                                                       request.from.name, request.to.name}),
                           "提交订单请求失败!失败原因:");
        },
        [&] {
            BookingPageReply reply = service.LoadBookingPage();
            session.page = std::move(reply.page);
            return reply.result.Done() ? Placed()
                                       : AttemptResult{reply.result.outcome, "初始化信息失败!"};
        },
        [&] {
            OrderCheckReply reply =
                service.CheckOrderInfo({session.seatType, session.passengers, session.page.token});
            session.passengerTicketStr = std::move(reply.passengerTicketStr);
            session.oldPassengerStr = std::move(reply.oldPassengerStr);
            return Checked(reply.result, "检查订单信息失败!失败原因:");
        },
        [&] {
            return Checked(
                service.GetQueueCount({session.page.trainDate, session.trainNo, request.trainCode,
                                       session.seatType, request.from.code, request.to.code,
                                       session.leftTicket, "00", session.page.token}),
                "获取队列数量失败!失败原因:");
        },
        [&] {
            // From this call on, repeating the attempt could order twice, so only a refusal that
            // gives a reason, or another definite failure, ends it here.
            const StepResult step = service.ConfirmSingleForQueue(
                {session.passengerTicketStr, session.oldPassengerStr, "", "00",
                 session.page.keyCheckIsChange, session.page.leftTicketStr, session.trainLocation,
                 session.chooseSeats, "000", "00", "N", session.page.token});
            // No answer at all (the reply was lost or unreadable): the order may have been
            // queued all the same, so the order-number polls decide, as after a confirmation.
            const bool noAnswer = step.outcome == StepOutcome::kUnreachable ||
                                  (step.outcome == StepOutcome::kRefused && step.message.empty());
            // A refusal with an empty message goes on to the polls; one with the message "X" ends
            // the attempt with the prefix followed by "X".
            return noAnswer ? Placed() : Checked(step, "确认进入队列失败!失败原因:");
        },
    };
    // Stop is checked before a step, never after it: a stop that arrives during the last step does
    // not discard its result, and the polls still follow.
    for (const auto& step : steps) {
        if (context.stop.stop_requested()) {
            return std::nullopt;
        }
        AttemptResult result = step();
        if (result.outcome != StepOutcome::kDone) {
            return result;
        }
    }
    return Placed();
}

// Polls for the order number; false when the program is ending.
bool PollOrderNumber(OrderSession& session, const OrderAttemptContext& context) {
    // Returns true even when no poll brought a number; the caller tells the cases apart by whether
    // session.orderId is empty. An empty answer is followed by a pause, the third one included.
    for (int poll = 0; poll < kOrderNumberPolls; ++poll) {
        session.orderId = context.service.QueryOrderWaitTime(session.page.token).orderId;
        if (!session.orderId.empty()) {
            return true;
        }
        // Sleeps on shutdown rather than stop, so that stopping the grab does not abandon an order
        // that may be in the queue.
        if (!SleepUnlessStopped(context.pacing.orderPollPause, context.shutdown)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<AttemptResult> OrderAttempt(const GrabRequest& request, OrderSession& session,
                                          const OrderAttemptContext& context) {
    std::optional<AttemptResult> queued = ConfirmIntoQueue(request, session, context);
    // Passes on both an abandoned attempt (no value) and a failed step; only a confirmed or
    // unanswered queue step goes further.
    if (!queued || queued->outcome != StepOutcome::kDone) {
        return queued;
    }
    if (!PollOrderNumber(session, context)) {
        return std::nullopt;
    }
    // The worker ends on a hand check instead of trying the next seat class, which keeps it from
    // placing a second order beside a possible first.
    if (session.orderId.empty()) {
        return AttemptResult{StepOutcome::kHandCheck, "确认订单等待时间失败,请手动查看购票结果!"};
    }
    // The order number stays in the session when this fails, so the worker can still show it with
    // the hand check.
    if (!context.service.ResultOrderForDcQueue(session.orderId, session.page.token).Done()) {
        return AttemptResult{StepOutcome::kHandCheck,
                             "获取单程队列订单结果失败,请手动查看购票结果!"};
    }
    return Placed();
}

}  // namespace lunvex
