#include <chrono>

#include "client/DateTextCache.h"
#include "client/ReplyReaders.h"
#include "client/ResultTexts.h"
#include "client/TicketClient.h"
#include "net/Encoding.h"
#include "net/HeaderBlocks.h"

namespace lunvex {

std::string TicketClient::SubmitOrderRequest(
    const std::string& secretStr, const std::string& trainDate, const std::string& backTrainDate,
    const std::string& purposeCodes, const std::string& fromStationName,
    const std::string& toStationName, TransferFailure* failure) {
    // The form is declared UTF-8: the station names go percent-encoded like every other
    // non-ASCII value.
    const std::string body =
        "secretStr=" + secretStr + "&train_date=" + trainDate +
        "&back_train_date=" + backTrainDate + "&tour_flag=dc&purpose_codes=" + purposeCodes +
        "&query_from_station_name=" + UrlEncode(fromStationName, true, true) +
        "&query_to_station_name=" + UrlEncode(toStationName, true, true) + "&undefined";
    return SubmitOrderResult(
        Post("/otn/leftTicket/submitOrderRequest", body, XhrHeaders(baseUrl_), failure));
}

std::string TicketClient::LoadBookingPage(std::string& token, std::string& leftTicketStr,
                                          std::string& pageTrainDate, std::string& keyCheckIsChange,
                                          TransferFailure* failure) {
    BookingPageValues values = ReadBookingPage(
        Post("/otn/confirmPassenger/initDc", "_json_att=", XhrHeaders(baseUrl_), failure));
    token = std::move(values.token);
    leftTicketStr = std::move(values.leftTicketStr);
    pageTrainDate = std::move(values.trainDate);
    keyCheckIsChange = std::move(values.keyCheckIsChange);
    return std::string(leftTicketStr.empty() ? ResultFailure : ResultSuccess);
}

std::string TicketClient::CheckOrderInfo(const std::string& seatType, const std::string& ticketType,
                                         const std::string& passengerName,
                                         const std::string& passengerType,
                                         const std::string& idTypeCode, const std::string& idNo,
                                         std::string& passengerTicketStr,
                                         std::string& oldPassengerStr, const std::string& token) {
    const std::vector<OrderPassenger> passengers{
        OrderPassenger{ticketType, passengerName, passengerType, idTypeCode, idNo}};
    return CheckOrderInfo(seatType, passengers, passengerTicketStr, oldPassengerStr, token);
}

std::string TicketClient::CheckOrderInfo(const std::string& seatType,
                                         const std::vector<OrderPassenger>& passengers,
                                         std::string& passengerTicketStr,
                                         std::string& oldPassengerStr, const std::string& token,
                                         TransferFailure* failure) {
    passengerTicketStr = PassengerTicketText(seatType, passengers);
    oldPassengerStr = OldPassengerText(passengers);
    const std::string body =
        "cancel_flag=2&bed_level_order_num=000000000000000000000000000000&passengerTicketStr=" +
        passengerTicketStr + "&oldPassengerStr=" + oldPassengerStr +
        "&tour_flag=dc&randCode=&whatsSelect=1&_json_att=&REPEAT_SUBMIT_TOKEN=" + token;
    return SubmitStatusResult(
        Post("/otn/confirmPassenger/checkOrderInfo", body, XhrHeaders(baseUrl_), failure));
}

std::string TicketClient::GetQueueCount(
    const std::string& pageTrainDate, const std::string& trainNo,
    const std::string& stationTrainCode, const std::string& seatType,
    const std::string& fromStationTelecode, const std::string& toStationTelecode,
    const std::string& leftTicket, const std::string& purposeCodes, const std::string& token,
    TransferFailure* failure) {
    const std::string body =
        "train_date=" + DateTextCache::Instance().TextFor(pageTrainDate) + "&train_no=" + trainNo +
        "&stationTrainCode=" + stationTrainCode + "&seatType=" + seatType +
        "&fromStationTelecode=" + fromStationTelecode + "&toStationTelecode=" + toStationTelecode +
        "&leftTicket=" + leftTicket + "&purpose_codes=" + purposeCodes +
        "&train_location=H2&_json_att=&REPEAT_SUBMIT_TOKEN=" + token;
    return QueueCountResult(
        Post("/otn/confirmPassenger/getQueueCount", body, XhrHeaders(baseUrl_), failure));
}

std::string TicketClient::ConfirmSingleForQueue(
    const std::string& passengerTicketStr, const std::string& oldPassengerStr,
    const std::string& randCode, const std::string& purposeCodes,
    const std::string& keyCheckIsChange, const std::string& leftTicketStr,
    const std::string& trainLocation, const std::string& chooseSeats,
    const std::string& seatDetailType, const std::string& roomType, const std::string& dwAll,
    const std::string& token, TransferFailure* failure) {
    const std::string body =
        "passengerTicketStr=" + passengerTicketStr + "&oldPassengerStr=" + oldPassengerStr +
        "&randCode=" + randCode + "&purpose_codes=" + purposeCodes +
        "&key_check_isChange=" + keyCheckIsChange +
        "&leftTicketStr=" + UrlEncode(leftTicketStr, true, true) +
        "&train_location=" + trainLocation + "&choose_seats=" + chooseSeats +
        "&seatDetailType=" + seatDetailType + "&whatsSelect=1&roomType=" + roomType +
        "&dwAll=" + dwAll + "&_json_att=&REPEAT_SUBMIT_TOKEN=" + token;
    return SubmitStatusResult(
        Post("/otn/confirmPassenger/confirmSingleForQueue", body, XhrHeaders(baseUrl_), failure));
}

std::string TicketClient::QueryOrderWaitTime(const std::string& tourFlag, const std::string& token,
                                             TransferFailure* failure) {
    const std::string query = "/otn/confirmPassenger/queryOrderWaitTime?random=" + TimestampText() +
                              "&tourFlag=" + tourFlag + "&_json_att=&REPEAT_SUBMIT_TOKEN=" + token;
    return WaitingOrderId(Get(query, XhrHeaders(baseUrl_), failure));
}

std::string TicketClient::ResultOrderForDcQueue(const std::string& orderSequenceNo,
                                                const std::string& token,
                                                TransferFailure* failure) {
    const std::string body =
        "orderSequence_no=" + orderSequenceNo + "&_json_att=&REPEAT_SUBMIT_TOKEN=" + token;
    return QueuedOrderResult(
        Post("/otn/confirmPassenger/resultOrderForDcQueue", body, XhrHeaders(baseUrl_), failure));
}

std::string TimestampTextAt(std::int64_t unixMillis, bool secondsOnly) {
    std::string text = std::to_string(unixMillis);
    return secondsOnly ? text.substr(0, 10) : text;
}

std::string TimestampText(bool secondsOnly) {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    return TimestampTextAt(now.count(), secondsOnly);
}

}  // namespace lunvex
