/*
 * Runs one order attempt as a fixed chain: six service steps that end in the queue confirmation,
 * then polls for the order number, then a request for the order's result. Each step leaves what it
 * learnt in the OrderSession, where later steps read it, so their order cannot change. The
 * confirmation is the turning point: before it a stop abandons the attempt, after it only program
 * end does, and a failure becomes a hand check because the order may exist.
 */
#include "grab/OrderAttempt.h"

#include <array>
#include <functional>

#include "client/TicketService.h"
#include "grab/StopAwareSleep.h"

namespace lunvex {

namespace {

// A default AttemptResult carries no failure, which is what AttemptResult::Placed() tests. Inside
// the chain it only means that this step went through.
AttemptResult Placed() {
    return {};
}

// The step's outcome: placed so far, or the failure's kind with the step and the service's words.
template <typename T>
AttemptResult Checked(const ServiceResult<T>& result, OrderStep step) {
    // The error is read only when the result holds none of its value, so a successful result of
    // whatever type passes through here.
    return result ? Placed() : AttemptResult{result.error().kind, step, result.error().message};
}

// The session check brings no words of the service, so the message stays empty. A state other than
// the two named counts as refused, not as signed out.
AttemptResult CheckedSession(SessionState state) {
    switch (state) {
        case SessionState::kSignedIn:
            return Placed();
        case SessionState::kSignedOut:
            return {ServiceErrorKind::kSignedOut, OrderStep::kUserCheck, {}};
        default:
            return {ServiceErrorKind::kRefused, OrderStep::kUserCheck, {}};
    }
}

// The steps up to the queue confirmation; placed when the order went into the queue.
std::optional<AttemptResult> ConfirmIntoQueue(const GrabRequest& request, OrderSession& session,
                                              const OrderAttemptContext& context) {
    TicketService& service = context.service;
    // The lambdas capture by reference and read `session` when they are called, not when the array
    // is built. That is how the token stored by the third step reaches the fourth, fifth and
    // sixth.
    const std::array<std::function<AttemptResult()>, 6> steps{
        [&] { return CheckedSession(service.CheckSession()); },
        [&] {
            return Checked(
                service.SubmitOrderRequest({session.secretStr, request.travelDate, request.from,
                                            request.to, request.IsStudent()}),
                OrderStep::kSubmitOrder);
        },
        [&] {
            ServiceResult<BookingPageValues> page = service.LoadBookingPage();
            if (!page) {
                // The error's words are dropped here; OrderStepFailureText has a fixed text for
                // this step.
                return AttemptResult{page.error().kind, OrderStep::kBookingPage, {}};
            }
            // Must be stored before the next step runs: the order check, the queue count and the
            // confirmation all send values from this page.
            session.page = std::move(*page);
            return Placed();
        },
        [&] {
            ServiceResult<PassengerTexts> texts =
                service.CheckOrderInfo({session.seatType, session.passengers, session.page.token});
            // The texts are moved out only on success. Checked afterwards looks just at whether
            // the call succeeded, so the emptied value does no harm.
            if (texts) {
                session.passengerTexts = std::move(*texts);
            }
            return Checked(texts, OrderStep::kOrderCheck);
        },
        [&] {
            return Checked(
                service.GetQueueCount({session.page.trainDate, session.trainNo, request.trainCode,
                                       session.seatType, request.from, request.to,
                                       session.leftTicket, session.page.token}),
                OrderStep::kQueueCount);
        },
        [&] {
            const ServiceStatus step = service.ConfirmSingleForQueue(
                {session.passengerTexts, session.page, session.trainLocation, session.chooseSeats,
                 session.berths});
            // No readable answer (the reply was lost or is not the service's): the order may
            // have been queued all the same, so the order-number polls decide, as after a
            // confirmation.
            const bool noAnswer = !step && (step.error().kind == ServiceErrorKind::kUnreachable ||
                                            step.error().kind == ServiceErrorKind::kUnrecognised);
            // A readable refusal still ends the attempt here: kRefused returns a failure at
            // kQueueConfirm and no poll follows, while kUnreachable goes on to the polls.
            return noAnswer ? Placed() : Checked(step, OrderStep::kQueueConfirm);
        },
    };
    for (const auto& step : steps) {
        // Tested before each step but not after the last one, so a stop that arrives during the
        // confirmation no longer abandons the attempt.
        if (context.stop.stop_requested()) {
            return std::nullopt;
        }
        AttemptResult result = step();
        // The first failure ends the chain, and the later steps are not sent.
        if (!result.Placed()) {
            return result;
        }
    }
    return Placed();
}

// Polls for the order number; false when the program is ending.
bool PollOrderNumber(OrderSession& session, const OrderAttemptContext& context) {
    // A failed poll counts like one without a number: both leave orderId empty. Every empty poll
    // is followed by a pause, the last one too, so giving up takes three polls and three pauses.
    // The result is true even then, and the caller has to look at orderId.
    for (int poll = 0; poll < kOrderNumberPolls; ++poll) {
        session.orderId = context.service.QueryOrderWaitTime(session.page.token).value_or("");
        if (!session.orderId.empty()) {
            return true;
        }
        // Waits on `shutdown`, not `stop`: a user's stop must not cut off the search for an order
        // that may already exist.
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
    // Passes on both early ends unchanged: nothing after a stop, or the failed step's result. Only
    // a queued order goes further.
    if (!queued || !queued->Placed()) {
        return queued;
    }
    if (!PollOrderNumber(session, context)) {
        return std::nullopt;
    }
    // The polls ran out without a number. The order may still be in the queue, so the user is
    // asked to check instead of the attempt counting as refused.
    if (session.orderId.empty()) {
        return AttemptResult{ServiceErrorKind::kHandCheck, OrderStep::kOrderWait, {}};
    }
    // The order number is known by now and stays in `session.orderId`, so the caller still has it
    // when this last call fails.
    if (!context.service.ResultOrderForDcQueue(session.orderId, session.page.token)) {
        return AttemptResult{ServiceErrorKind::kHandCheck, OrderStep::kOrderResult, {}};
    }
    return Placed();
}

}  // namespace lunvex
