#pragma once
// The service as grabbing uses it: the grab query, the user check and the order steps of
// OrderSteps.h, each taking and returning its struct with a typed outcome. Grabbing talks to the
// service only through this interface; TicketClientGrabService runs the steps on the one
// TicketClient, and the engine's tests script it.

#include <string>

#include "client/OrderSteps.h"
#include "client/Records.h"
#include "client/SessionState.h"

namespace lunvex {

class GrabService {
public:
    virtual ~GrabService() = default;

    // "成功" when `train` now holds the wanted train's record.
    virtual std::string QueryTicketsForGrab(bool isStudent, const std::string& date,
                                            std::string& fromStation, std::string& toStation,
                                            TrainRecord& train,
                                            const std::string& wantedTrainCode) = 0;
    // The user check, read three ways: confirmed, refused (the session is gone), no answer.
    virtual SessionState CheckSession() = 0;
    // Called once on each worker's thread before it starts: whatever the order steps set up per
    // thread is made there, ahead of the first attempt, where every millisecond counts.
    virtual void PrepareWorkerThread() {}

    virtual StepResult SubmitOrderRequest(const OrderRequestInput& input) = 0;
    virtual BookingPageReply LoadBookingPage() = 0;
    virtual OrderCheckReply CheckOrderInfo(const OrderCheckInput& input) = 0;
    virtual StepResult GetQueueCount(const QueueCountInput& input) = 0;
    virtual StepResult ConfirmSingleForQueue(const QueueConfirmInput& input) = 0;
    virtual OrderNumberReply QueryOrderWaitTime(const std::string& token) = 0;
    virtual StepResult ResultOrderForDcQueue(const std::string& orderId,
                                             const std::string& token) = 0;
    // The time by which the placed order `orderId` must be paid, as the service writes it
    // ("yyyy-MM-dd HH:mm:ss"); empty when the service does not say.
    virtual std::string PayDeadline(const std::string& /*orderId*/) { return {}; }
};

}  // namespace lunvex
