#include "client/DateTextCache.h"
#include "client/PassengerReplies.h"
#include "client/ReplyReaders.h"
#include "client/ResultTexts.h"
#include "client/TicketClient.h"
#include "client/TrainReplies.h"
#include "net/HeaderBlocks.h"
#include "util/TextOps.h"
#include "util/TravelDate.h"

namespace lunvex {

ServiceResult<std::vector<PassengerRecord>> TicketClient::LoadPassengers() {
    TransferFailure failure = TransferFailure::None;
    const std::string page =
        Post("/otn/confirmPassenger/initDc", "_json_att=", XhrHeaders(baseUrl_), &failure);
    if (failure != TransferFailure::None) {
        return Unreachable(failure);
    }
    const std::string token = PassengerPageToken(page);
    const std::string reply =
        Post("/otn/confirmPassenger/getPassengerDTOs", "_json_att=&REPEAT_SUBMIT_TOKEN=" + token,
             PassengerHeaders(baseUrl_), &failure);
    if (failure != TransferFailure::None) {
        return Unreachable(failure);
    }
    return ReadPassengersReply(reply);
}

namespace {

// The path a "query has moved" reply names ("leftTicket/queryT" gives "/otn/leftTicket/queryT"),
// or empty when the reply is not one. Only a query path of the same family is followed: the
// reply must not send the query (and the session's cookies) anywhere else.
std::string MovedQueryPath(const std::string& reply) {
    // Both marks are required; a reply with only one of them is treated as an ordinary answer.
    if (!ContainsText(reply, "\"status\":false") || !ContainsText(reply, "\"c_url\":\"")) {
        return {};
    }
    const std::string moved = TextBetween(reply, "\"c_url\":\"", "\"");
    constexpr std::string_view family = "leftTicket/query";
    // Up to 16 characters may follow the family name. "leftTicket/queryT" has one, and the bare
    // "leftTicket/query" passes with none.
    if (!moved.starts_with(family) || moved.size() > family.size() + 16) {
        return {};
    }
    // Letters only, so a "/", "." or "?" after the family name rejects the path:
    // "leftTicket/query/x" gives empty.
    for (const char c : moved.substr(family.size())) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            return {};
        }
    }
    return "/otn/" + moved;
}

// A throttling answer: the query redirected to the service's error page, or its message that
// queries come too often.
bool IsThrottlingAnswer(const std::string& replyUrl, const std::string& reply) {
    const std::size_t pathStart = replyUrl.find('/', replyUrl.find("://") + 3);
    const std::string path = pathStart == std::string::npos
                                 ? std::string()
                                 : replyUrl.substr(pathStart, replyUrl.find('?') - pathStart);
    return path == "/otn/view/error.html" ||
           (HasServiceMessage(reply) && ContainsText(FirstServiceMessage(reply), "频繁"));
}

}  // namespace

std::string TicketClient::QueryPath() const {
    std::lock_guard lock(fieldsMutex_);
    return queryPath_;
}

ServiceResult<std::string> TicketClient::QueryLeftTickets(bool isStudent, TravelDate date,
                                                          const std::string& fromCode,
                                                          const std::string& toCode) {
    const std::string query = "?leftTicketDTO.train_date=" + DateText(date) +
                              "&leftTicketDTO.from_station=" + fromCode +
                              "&leftTicketDTO.to_station=" + toCode +
                              (isStudent ? "&purpose_codes=0X00" : "&purpose_codes=ADULT");
    std::string path = QueryPath();
    for (int move = 0;; ++move) {
        TransferFailure failure = TransferFailure::None;
        std::string replyUrl;
        std::string reply =
            Exchange({.url = baseUrl_ + path + query, .headers = TicketQueryHeaders(baseUrl_)},
                     &failure, &replyUrl);
        if (failure != TransferFailure::None) {
            return Unreachable(failure);
        }
        if (IsThrottlingAnswer(replyUrl, reply)) {
            return Fail(ServiceErrorKind::kThrottled, std::string(ResultQueryThrottled));
        }
        const std::string moved = MovedQueryPath(reply);
        if (moved.empty()) {
            return reply;
        }
        if (move > 0) {
            return Fail(ServiceErrorKind::kRefused, std::string(ResultQueryMovedTwice));
        }
        {
            std::lock_guard lock(fieldsMutex_);
            queryPath_ = moved;
        }
        path = moved;
    }
}

ServiceResult<std::vector<TrainRecord>> TicketClient::QueryTickets(const TrainQuery& query) {
    return AndThen(
        QueryLeftTickets(query.student, query.travelDate, query.from.code, query.to.code),
        [this](const std::string& reply) {
            return ReadTrainListReply(reply, CurrentStations()->byCode);
        });
}

ServiceResult<std::vector<TrainRecord>> TicketClient::QueryTrainsForGrab(const TrainQuery& query) {
    // The order's date text is made while the journey waits for tickets, not when they appear.
    DateTextCache::Instance().Prepare(query.travelDate);
    return QueryTickets(query);
}

ServiceResult<TrainRecord> TicketClient::QueryTicketsForGrab(const TrainQuery& query,
                                                             const std::string& trainCode) {
    // The order's date text is made while the row waits for tickets, not when they appear.
    DateTextCache::Instance().Prepare(query.travelDate);
    return AndThen(
        QueryLeftTickets(query.student, query.travelDate, query.from.code, query.to.code),
        [&trainCode](const std::string& reply) { return ReadWantedTrainReply(reply, trainCode); });
}

}  // namespace lunvex
