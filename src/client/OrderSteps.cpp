/*
 * Wraps the TicketClient calls so that callers get typed outcomes instead of result texts. Most
 * steps pass their input on, receive a transfer failure through an out parameter and let
 * ReadStepResult judge text and failure together. The steps keep nothing between calls: a value
 * that one step returns reaches a later one only through the input the caller fills.
 */
#include "client/OrderSteps.h"

#include "client/ResultTexts.h"
#include "client/TicketClient.h"

namespace lunvex {

namespace {

// Serves both ways: searched for in result texts, and given as the message when the session check
// finds the user signed out.
constexpr std::string_view kNotSignedIn = "用户未登录";
constexpr std::string_view kHandCheckMark = "手动";

}  // namespace

// The order of the tests decides the outcome. A failed transfer wins over any text, and success
// must match the whole text, while the two marks may stand anywhere in it. A text holding both
// marks is therefore signed out, not a hand check. What matches no test is a refusal with the text
// as its reason.
StepResult ReadStepResult(std::string_view resultText, TransferFailure failure) {
    if (failure != TransferFailure::None) {
        return {StepOutcome::kUnreachable, UnreachableResult(failure)};
    }
    const std::string text(resultText);
    if (resultText == ResultSuccess) {
        return {StepOutcome::kDone, {}};
    }
    // Even without a failure code the text itself can say that no readable reply came.
    if (IsUnreachableResult(resultText)) {
        return {StepOutcome::kUnreachable, text};
    }
    if (resultText.find(kNotSignedIn) != std::string_view::npos) {
        return {StepOutcome::kSignedOut, text};
    }
    if (resultText.find(kHandCheckMark) != std::string_view::npos) {
        return {StepOutcome::kHandCheck, text};
    }
    return {StepOutcome::kRefused, text};
}

StepResult SessionStepResult(SessionState state) {
    switch (state) {
        case SessionState::kSignedIn:
            return {StepOutcome::kDone, {}};
        case SessionState::kSignedOut:
            return {StepOutcome::kSignedOut, std::string(kNotSignedIn)};
        // Keeps a check without an answer apart from a real sign-out, so callers can treat the two
        // differently.
        default:
            return {StepOutcome::kRefused, std::string(ResultUserCheckFailed)};
    }
}

StepResult CheckSessionStep(TicketClient& client) {
    return SessionStepResult(client.CheckSession());
}

StepResult SubmitOrderStep(TicketClient& client, const OrderRequestInput& input) {
    TransferFailure failure = TransferFailure::None;
    const std::string text = client.SubmitOrderRequest(
        input.secretStr, input.trainDate, input.backTrainDate, input.purposeCodes,
        input.fromStationName, input.toStationName, &failure);
    return ReadStepResult(text, failure);
}

BookingPageReply LoadBookingPageStep(TicketClient& client) {
    TransferFailure failure = TransferFailure::None;
    BookingPageReply reply;
    // Refers into the reply, so what the client writes to its out parameters is returned with it.
    // Look at `result` before using these values.
    BookingPageValues& page = reply.page;
    const std::string text = client.LoadBookingPage(page.token, page.leftTicketStr, page.trainDate,
                                                    page.keyCheckIsChange, &failure);
    reply.result = ReadStepResult(text, failure);
    return reply;
}

// The two passenger texts come back beside the result because ConfirmQueueStep takes them as input
// under the same names.
OrderCheckReply CheckOrderStep(TicketClient& client, const OrderCheckInput& input) {
    TransferFailure failure = TransferFailure::None;
    OrderCheckReply reply;
    const std::string text =
        client.CheckOrderInfo(input.seatType, input.passengers, reply.passengerTicketStr,
                              reply.oldPassengerStr, input.token, &failure);
    reply.result = ReadStepResult(text, failure);
    return reply;
}

StepResult QueueCountStep(TicketClient& client, const QueueCountInput& input) {
    TransferFailure failure = TransferFailure::None;
    const std::string text =
        client.GetQueueCount(input.pageTrainDate, input.trainNo, input.stationTrainCode,
                             input.seatType, input.fromStationTelecode, input.toStationTelecode,
                             input.leftTicket, input.purposeCodes, input.token, &failure);
    return ReadStepResult(text, failure);
}

StepResult ConfirmQueueStep(TicketClient& client, const QueueConfirmInput& input) {
    TransferFailure failure = TransferFailure::None;
    const std::string text = client.ConfirmSingleForQueue(
        input.passengerTicketStr, input.oldPassengerStr, input.randCode, input.purposeCodes,
        input.keyCheckIsChange, input.leftTicketStr, input.trainLocation, input.chooseSeats,
        input.seatDetailType, input.roomType, input.dwAll, input.token, &failure);
    return ReadStepResult(text, failure);
}

OrderNumberReply OrderNumberStep(TicketClient& client, const std::string& token) {
    TransferFailure failure = TransferFailure::None;
    OrderNumberReply reply;
    reply.orderId = client.QueryOrderWaitTime("dc", token, &failure);
    // Three cases: a failed transfer is unreachable, an empty number is a refusal without a
    // message, and a number leaves `result` at its default, done. The text passed here is empty
    // because the failure alone decides.
    if (failure != TransferFailure::None) {
        reply.result = ReadStepResult({}, failure);
    } else if (reply.orderId.empty()) {
        reply.result = {StepOutcome::kRefused, {}};
    }
    return reply;
}

StepResult OrderResultStep(TicketClient& client, const std::string& orderId,
                           const std::string& token) {
    TransferFailure failure = TransferFailure::None;
    const std::string text = client.ResultOrderForDcQueue(orderId, token, &failure);
    return ReadStepResult(text, failure);
}

}  // namespace lunvex
