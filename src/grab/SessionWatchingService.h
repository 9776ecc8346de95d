/*
 * Declares a decorator: it is a GrabService itself and holds a reference to another one, so code
 * written against the interface runs with either. The order steps pass their values through the
 * caller: strings that LoadBookingPage and CheckOrderInfo take by non-const reference come back as
 * const parameters of later steps. The object's only fields are its two references, so the caller
 * must keep those strings from one step to the next.
 */
#pragma once
// The grab service as the workers use it: every call goes to the service underneath, and an
// answer that says the session is gone (the user check refused, or an order step answering
// "用户未登录") is reported to the session watch.

#include "grab/GrabService.h"

namespace lunvex {

class SessionWatch;

// A pointer, not a string object: compare it with a std::string, since == between two char
// pointers compares addresses instead of text.
inline constexpr const char* kNotSignedInMessage = "用户未登录";

class SessionWatchingService : public GrabService {
public:
    // Only binds the two references. Neither object is owned, so both must outlive this one.
    SessionWatchingService(GrabService& service, SessionWatch& watch)
        : service_(service), watch_(watch) {}

    // The stations and the train are non-const references, so the service underneath can change
    // the caller's own variables.
    std::string QueryTicketsForGrab(bool isStudent, const std::string& date,
                                    std::string& fromStation, std::string& toStation,
                                    TrainRecord& train,
                                    const std::string& wantedTrainCode) override;
    // "成功" or "核查用户失败", as ever; a refusal also reports the loss.
    std::string CheckUser() override;
    SessionState CheckSession() override;
    void PrepareWorkerThread() override;
    std::string SubmitOrderRequest(const std::string& secretStr, const std::string& trainDate,
                                   const std::string& backTrainDate,
                                   const std::string& purposeCodes,
                                   const std::string& fromStationName,
                                   const std::string& toStationName) override;
    // All four parameters are outputs. The token goes into every later step that has a token
    // parameter, and keyCheckIsChange and leftTicketStr are needed again by ConfirmSingleForQueue.
    std::string LoadBookingPage(std::string& token, std::string& leftTicketStr,
                                std::string& pageTrainDate, std::string& keyCheckIsChange) override;
    // One passenger, given field by field; the overload below takes a list instead. Both have the
    // same two output strings, which ConfirmSingleForQueue takes as input.
    std::string CheckOrderInfo(const std::string& seatType, const std::string& ticketType,
                               const std::string& passengerName, const std::string& passengerType,
                               const std::string& idTypeCode, const std::string& idNo,
                               std::string& passengerTicketStr, std::string& oldPassengerStr,
                               const std::string& token) override;
    std::string CheckOrderInfo(const std::string& seatType,
                               const std::vector<OrderPassenger>& passengers,
                               std::string& passengerTicketStr, std::string& oldPassengerStr,
                               const std::string& token) override;
    std::string GetQueueCount(const std::string& pageTrainDate, const std::string& trainNo,
                              const std::string& stationTrainCode, const std::string& seatType,
                              const std::string& fromStationTelecode,
                              const std::string& toStationTelecode, const std::string& leftTicket,
                              const std::string& purposeCodes, const std::string& token) override;
    std::string ConfirmSingleForQueue(
        const std::string& passengerTicketStr, const std::string& oldPassengerStr,
        const std::string& randCode, const std::string& purposeCodes,
        const std::string& keyCheckIsChange, const std::string& leftTicketStr,
        const std::string& trainLocation, const std::string& chooseSeats,
        const std::string& seatDetailType, const std::string& roomType, const std::string& dwAll,
        const std::string& token) override;
    std::string QueryOrderWaitTime(const std::string& tourFlag, const std::string& token) override;
    std::string ResultOrderForDcQueue(const std::string& orderSequenceNo,
                                      const std::string& token) override;
    std::string PayDeadline(const std::string& orderSequenceNo) override;

private:
    // The answer unchanged; reports the loss when it is the service's "用户未登录".
    std::string Watched(std::string answer);

    // Being references, these two can't be rebound, so the class has no working copy assignment.
    GrabService& service_;
    SessionWatch& watch_;
};

}  // namespace lunvex
