/*
 * Declares an adapter whose only field is a reference to the client, so several instances over one
 * client share whatever state that client has.
 */
#pragma once
// GrabService over the program's one TicketClient: each step is the client's own.

#include "grab/GrabService.h"

namespace lunvex {

// Enough for a reference member; code that calls into the client needs its full definition.
class TicketClient;

class TicketClientGrabService : public GrabService {
public:
    // Explicit, so a TicketClient never turns silently into a temporary service where a
    // GrabService is expected.
    explicit TicketClientGrabService(TicketClient& client) : client_(client) {}

    std::string QueryTicketsForGrab(bool isStudent, const std::string& date,
                                    std::string& fromStation, std::string& toStation,
                                    TrainRecord& train,
                                    const std::string& wantedTrainCode) override;
    SessionState CheckSession() override;
    void PrepareWorkerThread() override;
    StepResult SubmitOrderRequest(const OrderRequestInput& input) override;
    BookingPageReply LoadBookingPage() override;
    OrderCheckReply CheckOrderInfo(const OrderCheckInput& input) override;
    StepResult GetQueueCount(const QueueCountInput& input) override;
    StepResult ConfirmSingleForQueue(const QueueConfirmInput& input) override;
    OrderNumberReply QueryOrderWaitTime(const std::string& token) override;
    StepResult ResultOrderForDcQueue(const std::string& orderId, const std::string& token) override;
    // From the unfinished-order list.
    std::string PayDeadline(const std::string& orderId) override;

private:
    // Not owned: the client must outlive this object.
    TicketClient& client_;
};

}  // namespace lunvex
