/*
 * Passes every call on to the wrapped service and tells the session watch when an answer shows
 * that the user is signed out. The order steps that submit, check, count the queue and confirm
 * have their answer text searched by Watched, while CheckSession judges by the returned state. The
 * remaining calls are handed through without a look at their answer. Answers reach the caller
 * unchanged, so reporting a loss neither retries nor stops a step.
 */
#include "grab/SessionWatchingService.h"

#include "grab/SessionWatch.h"
#include "util/TextOps.h"

namespace lunvex {

// The message may stand anywhere in the answer. Repeated reports do no harm, since ReportLost acts
// only while the standing is kSignedIn.
std::string SessionWatchingService::Watched(std::string answer) {
    if (ContainsText(answer, kNotSignedInMessage)) {
        watch_.ReportLost();
    }
    return answer;
}

std::string SessionWatchingService::QueryTicketsForGrab(bool isStudent, const std::string& date,
                                                        std::string& fromStation,
                                                        std::string& toStation, TrainRecord& train,
                                                        const std::string& wantedTrainCode) {
    // The stations and the train are passed on by reference, so whatever the wrapped service
    // writes lands directly in the caller's variables.
    return service_.QueryTicketsForGrab(isStudent, date, fromStation, toStation, train,
                                        wantedTrainCode);
}

void SessionWatchingService::PrepareWorkerThread() {
    // Runs on the calling thread, so a worker has to call it from its own thread.
    service_.PrepareWorkerThread();
}

std::string SessionWatchingService::CheckUser() {
    // Goes through this class's CheckSession, not the wrapped CheckUser, so that a loss is
    // reported here too. Any state but kSignedIn becomes a failure text.
    return CheckSession() == SessionState::kSignedIn ? std::string(ResultSuccess)
                                                     : std::string(ResultUserCheckFailed);
}

SessionState SessionWatchingService::CheckSession() {
    const SessionState state = service_.CheckSession();
    // Only a definite kSignedOut counts as a loss; any other state is returned without a report.
    if (state == SessionState::kSignedOut) {
        watch_.ReportLost();
    }
    return state;
}

std::string SessionWatchingService::SubmitOrderRequest(const std::string& secretStr,
                                                       const std::string& trainDate,
                                                       const std::string& backTrainDate,
                                                       const std::string& purposeCodes,
                                                       const std::string& fromStationName,
                                                       const std::string& toStationName) {
    // The wrapped call finishes before Watched runs, so the report comes after the request and
    // before the caller sees the answer.
    return Watched(service_.SubmitOrderRequest(secretStr, trainDate, backTrainDate, purposeCodes,
                                               fromStationName, toStationName));
}

std::string SessionWatchingService::LoadBookingPage(std::string& token, std::string& leftTicketStr,
                                                    std::string& pageTrainDate,
                                                    std::string& keyCheckIsChange) {
    // The four page values are filled in by the wrapped service; the returned text is not searched
    // for a lost session.
    return service_.LoadBookingPage(token, leftTicketStr, pageTrainDate, keyCheckIsChange);
}

std::string SessionWatchingService::CheckOrderInfo(
    const std::string& seatType, const std::string& ticketType, const std::string& passengerName,
    const std::string& passengerType, const std::string& idTypeCode, const std::string& idNo,
    std::string& passengerTicketStr, std::string& oldPassengerStr, const std::string& token) {
    // Keeps the single-passenger form separate, so the wrapped service's own overload for it is
    // the one that runs.
    return Watched(service_.CheckOrderInfo(seatType, ticketType, passengerName, passengerType,
                                           idTypeCode, idNo, passengerTicketStr, oldPassengerStr,
                                           token));
}

std::string SessionWatchingService::CheckOrderInfo(const std::string& seatType,
                                                   const std::vector<OrderPassenger>& passengers,
                                                   std::string& passengerTicketStr,
                                                   std::string& oldPassengerStr,
                                                   const std::string& token) {
    // Both passenger texts are output parameters and keep what the wrapped service wrote, even
    // when the answer reports a loss.
    return Watched(
        service_.CheckOrderInfo(seatType, passengers, passengerTicketStr, oldPassengerStr, token));
}

std::string SessionWatchingService::GetQueueCount(
    const std::string& pageTrainDate, const std::string& trainNo,
    const std::string& stationTrainCode, const std::string& seatType,
    const std::string& fromStationTelecode, const std::string& toStationTelecode,
    const std::string& leftTicket, const std::string& purposeCodes, const std::string& token) {
    // All nine arguments are strings, so the compiler would not notice two of them swapped; keep
    // the order of the declaration.
    return Watched(service_.GetQueueCount(pageTrainDate, trainNo, stationTrainCode, seatType,
                                          fromStationTelecode, toStationTelecode, leftTicket,
                                          purposeCodes, token));
}

std::string SessionWatchingService::ConfirmSingleForQueue(
    const std::string& passengerTicketStr, const std::string& oldPassengerStr,
    const std::string& randCode, const std::string& purposeCodes,
    const std::string& keyCheckIsChange, const std::string& leftTicketStr,
    const std::string& trainLocation, const std::string& chooseSeats,
    const std::string& seatDetailType, const std::string& roomType, const std::string& dwAll,
    const std::string& token) {
    // Twelve strings in a row, with the same risk of a silent swap.
    return Watched(service_.ConfirmSingleForQueue(
        passengerTicketStr, oldPassengerStr, randCode, purposeCodes, keyCheckIsChange,
        leftTicketStr, trainLocation, chooseSeats, seatDetailType, roomType, dwAll, token));
}

std::string SessionWatchingService::QueryOrderWaitTime(const std::string& tourFlag,
                                                       const std::string& token) {
    // A loss that shows only in this answer is not reported from here; it comes to light at the
    // next watched call or session check.
    return service_.QueryOrderWaitTime(tourFlag, token);
}

std::string SessionWatchingService::ResultOrderForDcQueue(const std::string& orderSequenceNo,
                                                          const std::string& token) {
    return service_.ResultOrderForDcQueue(orderSequenceNo, token);
}

std::string SessionWatchingService::PayDeadline(const std::string& orderSequenceNo) {
    return service_.PayDeadline(orderSequenceNo);
}

}  // namespace lunvex
