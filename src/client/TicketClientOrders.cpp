#include <chrono>

#include "client/DateTextCache.h"
#include "client/ReplyReaders.h"
#include "client/ResultTexts.h"
#include "client/TicketClient.h"
#include "net/Encoding.h"
#include "net/HeaderBlocks.h"
#include "util/DateTime.h"
#include "util/TravelDate.h"

namespace lunvex {

namespace {

// The purpose of the trip as the order request and the query send it.
std::string PurposeCodes(bool student) {
    return student ? "0X00" : "ADULT";
}

// What the order steps after the request send as purpose_codes.
constexpr std::string_view kStepPurposeCodes = "00";

}  // namespace

ServiceResult<std::string> TicketClient::PostStep(std::string_view path, const std::string& body) {
    TransferFailure failure = TransferFailure::None;
    std::string reply = Post(path, body, XhrHeaders(baseUrl_), &failure);
    if (failure != TransferFailure::None) {
        return Unreachable(failure);
    }
    return reply;
}

void TicketClient::PrepareWorkerThread() {
    PrepareDateText();
}

ServiceStatus TicketClient::SubmitOrderRequest(const OrderRequest& request) {
    // The form is declared UTF-8: the station names go percent-encoded like every other
    // non-ASCII value. The return date of a one-way order is the day it is made.
    const std::string body =
        "secretStr=" + request.secretStr + "&train_date=" + DateText(request.travelDate) +
        "&back_train_date=" + FormatDateTime(std::nullopt, 1, 1) +
        "&tour_flag=dc&purpose_codes=" + PurposeCodes(request.student) +
        "&query_from_station_name=" + UrlEncode(request.from.name, true, true) +
        "&query_to_station_name=" + UrlEncode(request.to.name, true, true) + "&undefined";
    return AndThen(PostStep("/otn/leftTicket/submitOrderRequest", body),
                   [](const std::string& r) { return ReadSubmitOrderReply(r); });
}

ServiceResult<BookingPageValues> TicketClient::LoadBookingPage() {
    return AndThen(PostStep("/otn/confirmPassenger/initDc", "_json_att="),
                   [](const std::string& page) { return ReadBookingPageReply(page); });
}

ServiceResult<PassengerTexts> TicketClient::CheckOrderInfo(const OrderCheck& check) {
    PassengerTexts texts{PassengerTicketText(check.seatType, check.passengers),
                         OldPassengerText(check.passengers)};
    const std::string body =
        "cancel_flag=2&bed_level_order_num=000000000000000000000000000000&passengerTicketStr=" +
        texts.passengerTicketStr + "&oldPassengerStr=" + texts.oldPassengerStr +
        "&tour_flag=dc&randCode=&whatsSelect=1&_json_att=&REPEAT_SUBMIT_TOKEN=" + check.token;
    const ServiceStatus checked =
        AndThen(PostStep("/otn/confirmPassenger/checkOrderInfo", body),
                [](const std::string& reply) { return ReadSubmitStatusReply(reply); });
    if (!checked) {
        return std::unexpected(checked.error());
    }
    return texts;
}

ServiceStatus TicketClient::GetQueueCount(const QueueCount& count) {
    const std::string body =
        "train_date=" + DateTextCache::Instance().TextFor(count.pageTrainDate) +
        "&train_no=" + count.trainNo + "&stationTrainCode=" + count.trainCode +
        "&seatType=" + count.seatType + "&fromStationTelecode=" + count.from.code +
        "&toStationTelecode=" + count.to.code + "&leftTicket=" + count.leftTicket +
        "&purpose_codes=" + std::string(kStepPurposeCodes) +
        "&train_location=H2&_json_att=&REPEAT_SUBMIT_TOKEN=" + count.token;
    return AndThen(PostStep("/otn/confirmPassenger/getQueueCount", body),
                   [](const std::string& reply) { return ReadQueueCountReply(reply); });
}

ServiceStatus TicketClient::ConfirmSingleForQueue(const QueueConfirmation& confirmation) {
    const BookingPageValues& page = confirmation.page;
    const std::string body =
        "passengerTicketStr=" + confirmation.passengers.passengerTicketStr +
        "&oldPassengerStr=" + confirmation.passengers.oldPassengerStr +
        "&randCode=&purpose_codes=" + std::string(kStepPurposeCodes) +
        "&key_check_isChange=" + page.keyCheckIsChange +
        "&leftTicketStr=" + UrlEncode(page.leftTicketStr, true, true) +
        "&train_location=" + confirmation.trainLocation +
        "&choose_seats=" + confirmation.chooseSeats +
        "&seatDetailType=" + SeatDetailType(confirmation.berths) +
        "&whatsSelect=1&roomType=00&dwAll=N&_json_att=&REPEAT_SUBMIT_TOKEN=" + page.token;
    return AndThen(PostStep("/otn/confirmPassenger/confirmSingleForQueue", body),
                   [](const std::string& reply) { return ReadSubmitStatusReply(reply); });
}

ServiceResult<std::string> TicketClient::QueryOrderWaitTime(const std::string& token) {
    const std::string query = "/otn/confirmPassenger/queryOrderWaitTime?random=" + TimestampText() +
                              "&tourFlag=dc&_json_att=&REPEAT_SUBMIT_TOKEN=" + token;
    TransferFailure failure = TransferFailure::None;
    const std::string reply = Get(query, XhrHeaders(baseUrl_), &failure);
    if (failure != TransferFailure::None) {
        return Unreachable(failure);
    }
    return ReadOrderWaitReply(reply);
}

ServiceStatus TicketClient::ResultOrderForDcQueue(const std::string& orderId,
                                                  const std::string& token) {
    const std::string body =
        "orderSequence_no=" + orderId + "&_json_att=&REPEAT_SUBMIT_TOKEN=" + token;
    return AndThen(PostStep("/otn/confirmPassenger/resultOrderForDcQueue", body),
                   [](const std::string& reply) { return ReadQueuedOrderReply(reply); });
}

std::string TimestampTextAt(std::int64_t unixMillis, bool secondsOnly) {
    std::string text = std::to_string(unixMillis);
    // Dropping three digits gives whole seconds only for a 13-digit value: 1700000000123 becomes
    // "1700000000". A shorter text such as "5000" comes back whole, as substr stops at the end.
    return secondsOnly ? text.substr(0, 10) : text;
}

std::string TimestampText(bool secondsOnly) {
    using namespace std::chrono;
    // system_clock is needed because it counts from the Unix epoch, which steady_clock does not.
    // The result follows the local clock, without the offset kept in serviceClock_.
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    return TimestampTextAt(now.count(), secondsOnly);
}

}  // namespace lunvex
