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

std::string TicketClientGrabService::CheckUser() {
    return client_.CheckUser();
}

void TicketClientGrabService::PrepareWorkerThread() {
    TicketClient::PrepareDateText();
}

SessionState TicketClientGrabService::CheckSession() {
    return client_.CheckSession();
}

std::string TicketClientGrabService::SubmitOrderRequest(const std::string& secretStr,
                                                        const std::string& trainDate,
                                                        const std::string& backTrainDate,
                                                        const std::string& purposeCodes,
                                                        const std::string& fromStationName,
                                                        const std::string& toStationName) {
    return client_.SubmitOrderRequest(secretStr, trainDate, backTrainDate, purposeCodes,
                                      fromStationName, toStationName);
}

std::string TicketClientGrabService::LoadBookingPage(std::string& token, std::string& leftTicketStr,
                                                     std::string& pageTrainDate,
                                                     std::string& keyCheckIsChange) {
    return client_.LoadBookingPage(token, leftTicketStr, pageTrainDate, keyCheckIsChange);
}

std::string TicketClientGrabService::CheckOrderInfo(
    const std::string& seatType, const std::string& ticketType, const std::string& passengerName,
    const std::string& passengerType, const std::string& idTypeCode, const std::string& idNo,
    std::string& passengerTicketStr, std::string& oldPassengerStr, const std::string& token) {
    return client_.CheckOrderInfo(seatType, ticketType, passengerName, passengerType, idTypeCode,
                                  idNo, passengerTicketStr, oldPassengerStr, token);
}

std::string TicketClientGrabService::CheckOrderInfo(const std::string& seatType,
                                                    const std::vector<OrderPassenger>& passengers,
                                                    std::string& passengerTicketStr,
                                                    std::string& oldPassengerStr,
                                                    const std::string& token) {
    return client_.CheckOrderInfo(seatType, passengers, passengerTicketStr, oldPassengerStr, token);
}

std::string TicketClientGrabService::GetQueueCount(
    const std::string& pageTrainDate, const std::string& trainNo,
    const std::string& stationTrainCode, const std::string& seatType,
    const std::string& fromStationTelecode, const std::string& toStationTelecode,
    const std::string& leftTicket, const std::string& purposeCodes, const std::string& token) {
    return client_.GetQueueCount(pageTrainDate, trainNo, stationTrainCode, seatType,
                                 fromStationTelecode, toStationTelecode, leftTicket, purposeCodes,
                                 token);
}

std::string TicketClientGrabService::ConfirmSingleForQueue(
    const std::string& passengerTicketStr, const std::string& oldPassengerStr,
    const std::string& randCode, const std::string& purposeCodes,
    const std::string& keyCheckIsChange, const std::string& leftTicketStr,
    const std::string& trainLocation, const std::string& chooseSeats,
    const std::string& seatDetailType, const std::string& roomType, const std::string& dwAll,
    const std::string& token) {
    return client_.ConfirmSingleForQueue(
        passengerTicketStr, oldPassengerStr, randCode, purposeCodes, keyCheckIsChange,
        leftTicketStr, trainLocation, chooseSeats, seatDetailType, roomType, dwAll, token);
}

std::string TicketClientGrabService::QueryOrderWaitTime(const std::string& tourFlag,
                                                        const std::string& token) {
    return client_.QueryOrderWaitTime(tourFlag, token);
}

std::string TicketClientGrabService::ResultOrderForDcQueue(const std::string& orderSequenceNo,
                                                           const std::string& token) {
    return client_.ResultOrderForDcQueue(orderSequenceNo, token);
}

std::string TicketClientGrabService::PayDeadline(const std::string& orderSequenceNo) {
    std::string reply;
    if (client_.QueryUnfinishedOrders(&reply) != ResultSuccess) {
        return {};
    }
    for (const OrderRecord& ticket : ReadOrderTickets(reply)) {
        if (ticket.sequence_no == orderSequenceNo) {
            return ticket.lose_time;
        }
    }
    return {};
}

}  // namespace lunvex
