#pragma once
// The order steps as grabbing uses them: each takes one struct and returns a typed outcome
// (with its values), read from the client's result text in one place, ReadStepResult. The steps
// send exactly the requests of the TicketClient operations they call.

#include <string>
#include <string_view>
#include <vector>

#include "client/OrderPassengers.h"
#include "client/ReplyReaders.h"
#include "client/SessionState.h"
#include "net/HttpExchange.h"

namespace lunvex {

class TicketClient;

enum class StepOutcome {
    kDone,
    kRefused,      // the service said no: `message` is its reason (may be empty)
    kSignedOut,    // the service no longer knows the user
    kHandCheck,    // the order may exist: the user has to look
    kUnreachable,  // no readable reply: `message` says why
};

struct StepResult {
    StepOutcome outcome = StepOutcome::kDone;
    std::string message;

    bool Done() const { return outcome == StepOutcome::kDone; }
    friend bool operator==(const StepResult&, const StepResult&) = default;
};

// The outcome of an order step's result text ("成功", the service's message, a fixed text of
// the step); a transfer that failed is unreachable whatever the text.
StepResult ReadStepResult(std::string_view resultText,
                          TransferFailure failure = TransferFailure::None);

struct OrderRequestInput {
    std::string secretStr;
    std::string trainDate;
    std::string backTrainDate;
    std::string purposeCodes;
    std::string fromStationName;
    std::string toStationName;
};

struct BookingPageReply {
    StepResult result;
    BookingPageValues page;
};

struct OrderCheckInput {
    std::string seatType;
    std::vector<OrderPassenger> passengers;  // at most 5; one sends the single form
    std::string token;
};

struct OrderCheckReply {
    StepResult result;
    std::string passengerTicketStr;
    std::string oldPassengerStr;
};

struct QueueCountInput {
    std::string pageTrainDate;
    std::string trainNo;
    std::string stationTrainCode;
    std::string seatType;
    std::string fromStationTelecode;
    std::string toStationTelecode;
    std::string leftTicket;
    std::string purposeCodes;
    std::string token;
};

struct QueueConfirmInput {
    std::string passengerTicketStr;
    std::string oldPassengerStr;
    std::string randCode;
    std::string purposeCodes;
    std::string keyCheckIsChange;
    std::string leftTicketStr;
    std::string trainLocation;
    std::string chooseSeats;
    std::string seatDetailType;
    std::string roomType;
    std::string dwAll;
    std::string token;
};

struct OrderNumberReply {
    StepResult result;    // done when an order number came
    std::string orderId;  // empty while there is none
};

// The steps over the one client.
StepResult CheckSessionStep(TicketClient& client);
StepResult SubmitOrderStep(TicketClient& client, const OrderRequestInput& input);
BookingPageReply LoadBookingPageStep(TicketClient& client);
OrderCheckReply CheckOrderStep(TicketClient& client, const OrderCheckInput& input);
StepResult QueueCountStep(TicketClient& client, const QueueCountInput& input);
StepResult ConfirmQueueStep(TicketClient& client, const QueueConfirmInput& input);
OrderNumberReply OrderNumberStep(TicketClient& client, const std::string& token);
StepResult OrderResultStep(TicketClient& client, const std::string& orderId,
                           const std::string& token);

// The user check's state as a step: signed in is done; a refusal is signed out; no answer is
// refused with the client's "核查用户失败".
StepResult SessionStepResult(SessionState state);

}  // namespace lunvex
