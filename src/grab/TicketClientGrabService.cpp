/*
 * Adapts TicketClient to the GrabService interface. Queries and the session check go to the
 * client's methods, the order steps go to free functions that are given the client, and their
 * results are returned as they come. PayDeadline alone has logic of its own: it fetches the
 * unfinished orders and searches them. Nothing is remembered between calls, so the caller carries
 * the token and the order id from step to step.
 */
#include "grab/TicketClientGrabService.h"

#include "client/OrderListReader.h"
#include "client/ResultTexts.h"
#include "client/TicketClient.h"

namespace lunvex {

std::string TicketClientGrabService::QueryTicketsForGrab(bool isStudent, const std::string& date,
                                                         std::string& fromStation,
                                                         std::string& toStation, TrainRecord& train,
                                                         const std::string& wantedTrainCode) {
    return client_.QueryTicketsForGrab(isStudent, date, fromStation, toStation, train,
                                       wantedTrainCode);
}

SessionState TicketClientGrabService::CheckSession() {
    return client_.CheckSession();
}

void TicketClientGrabService::PrepareWorkerThread() {
    // A static call that doesn't involve client_.
    TicketClient::PrepareDateText();
}

StepResult TicketClientGrabService::SubmitOrderRequest(const OrderRequestInput& input) {
    return SubmitOrderStep(client_, input);
}

BookingPageReply TicketClientGrabService::LoadBookingPage() {
    return LoadBookingPageStep(client_);
}

OrderCheckReply TicketClientGrabService::CheckOrderInfo(const OrderCheckInput& input) {
    return CheckOrderStep(client_, input);
}

StepResult TicketClientGrabService::GetQueueCount(const QueueCountInput& input) {
    return QueueCountStep(client_, input);
}

StepResult TicketClientGrabService::ConfirmSingleForQueue(const QueueConfirmInput& input) {
    return ConfirmQueueStep(client_, input);
}

OrderNumberReply TicketClientGrabService::QueryOrderWaitTime(const std::string& token) {
    return OrderNumberStep(client_, token);
}

StepResult TicketClientGrabService::ResultOrderForDcQueue(const std::string& orderId,
                                                          const std::string& token) {
    return OrderResultStep(client_, orderId, token);
}

// An empty result means either that the list could not be fetched or that no ticket carries this
// order id; the caller can't tell which.
std::string TicketClientGrabService::PayDeadline(const std::string& orderId) {
    std::string reply;
    if (client_.QueryUnfinishedOrders(&reply) != ResultSuccess) {
        return {};
    }
    for (const OrderRecord& ticket : ReadOrderTickets(reply)) {
        // The first ticket with exactly this number decides. Its lose_time is returned even when
        // empty, and later tickets of the same order are not looked at.
        if (ticket.sequence_no == orderId) {
            return ticket.lose_time;
        }
    }
    return {};
}

}  // namespace lunvex
