#pragma once
// The service operations grabbing uses, as the ticket client offers them. Grabbing talks to the
// service only through this interface; TicketClientGrabService forwards to the one TicketClient.

#include <string>
#include <vector>

#include "client/OrderPassengers.h"
#include "client/Records.h"
#include "client/ResultTexts.h"
#include "client/SessionState.h"

namespace lunvex {

class GrabService {
public:
    virtual ~GrabService() = default;

    virtual std::string QueryTicketsForGrab(bool isStudent, const std::string& date,
                                            std::string& fromStation, std::string& toStation,
                                            TrainRecord& train,
                                            const std::string& wantedTrainCode) = 0;
    virtual std::string CheckUser() = 0;
    // Called once on each worker's thread before it starts: whatever the order steps set up per
    // thread is made there, ahead of the first attempt, where every millisecond counts.
    virtual void PrepareWorkerThread() {}
    // The user check read three ways; a service that only offers CheckUser cannot tell a gone
    // session from no answer.
    virtual SessionState CheckSession() {
        return CheckUser() == ResultSuccess ? SessionState::kSignedIn : SessionState::kUnknown;
    }
    virtual std::string SubmitOrderRequest(const std::string& secretStr,
                                           const std::string& trainDate,
                                           const std::string& backTrainDate,
                                           const std::string& purposeCodes,
                                           const std::string& fromStationName,
                                           const std::string& toStationName) = 0;
    virtual std::string LoadBookingPage(std::string& token, std::string& leftTicketStr,
                                        std::string& pageTrainDate,
                                        std::string& keyCheckIsChange) = 0;
    virtual std::string CheckOrderInfo(const std::string& seatType, const std::string& ticketType,
                                       const std::string& passengerName,
                                       const std::string& passengerType,
                                       const std::string& idTypeCode, const std::string& idNo,
                                       std::string& passengerTicketStr,
                                       std::string& oldPassengerStr, const std::string& token) = 0;
    // The order check for a party of several passengers.
    virtual std::string CheckOrderInfo(const std::string& seatType,
                                       const std::vector<OrderPassenger>& passengers,
                                       std::string& passengerTicketStr,
                                       std::string& oldPassengerStr, const std::string& token) = 0;
    virtual std::string GetQueueCount(const std::string& pageTrainDate, const std::string& trainNo,
                                      const std::string& stationTrainCode,
                                      const std::string& seatType,
                                      const std::string& fromStationTelecode,
                                      const std::string& toStationTelecode,
                                      const std::string& leftTicket,
                                      const std::string& purposeCodes,
                                      const std::string& token) = 0;
    virtual std::string ConfirmSingleForQueue(
        const std::string& passengerTicketStr, const std::string& oldPassengerStr,
        const std::string& randCode, const std::string& purposeCodes,
        const std::string& keyCheckIsChange, const std::string& leftTicketStr,
        const std::string& trainLocation, const std::string& chooseSeats,
        const std::string& seatDetailType, const std::string& roomType, const std::string& dwAll,
        const std::string& token) = 0;
    virtual std::string QueryOrderWaitTime(const std::string& tourFlag,
                                           const std::string& token) = 0;
    virtual std::string ResultOrderForDcQueue(const std::string& orderSequenceNo,
                                              const std::string& token) = 0;
    // The time by which the placed order `orderSequenceNo` must be paid, as the service writes
    // it ("yyyy-MM-dd HH:mm:ss"); empty when the service does not say.
    virtual std::string PayDeadline(const std::string& /*orderSequenceNo*/) { return {}; }
};

}  // namespace lunvex
