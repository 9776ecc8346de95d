#pragma once
// The program's model of the ticketing service: one operation per endpoint. Every operation
// sends its request through HttpExchange with the shared cookie jar, decodes the reply and cuts
// the values it needs out of it by marker search. Result texts are "成功" on success; anything
// else is a failure text. Safe to call from several threads at once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "client/OrderPassengers.h"
#include "client/Records.h"
#include "client/SessionState.h"
#include "client/StationList.h"
#include "net/ClockOffsetEstimator.h"
#include "net/HttpExchange.h"

namespace lunvex {

class CookieJar;

class TicketClient {
public:
    // `baseUrl` is the service origin ("https://host[:port]", no trailing slash).
    TicketClient(std::string baseUrl, CookieJar& cookieJar);
    TicketClient(const TicketClient&) = delete;
    TicketClient& operator=(const TicketClient&) = delete;

    const std::string& BaseUrl() const { return baseUrl_; }
    // A copy of the station table in use.
    std::vector<StationRecord> Stations() const;
    std::size_t StationCount() const;
    // Uses the station table kept in `folder` (StationListCache.h) instead of the one in use
    // when there is one; false when there is none. Any thread, at any time: work already under
    // way finishes with the table it began with.
    bool UseKeptStationTable(const std::string& folder);
    // The service's clock against the local one, from the Date headers of the replies to the
    // operations' requests.
    ClockOffsetEstimator& ServiceClock() { return serviceClock_; }

    // Sign-in. A step that gets no readable reply ends the operation: `failure` says why, and
    // Login's message is then the unreachable text with the reason (see ResultTexts.h).
    ByteSet FetchCaptcha(TransferFailure* failure = nullptr);
    bool Login(const std::string& userName, const std::string& password,
               const std::string& randCode, std::string* message = nullptr);
    std::string CheckUser();
    // The user check's request, read three ways: confirmed, refused (the session is gone), or
    // neither (no readable answer).
    SessionState CheckSession();

    // Passengers and queries
    std::string LoadPassengers(std::vector<PassengerRecord>& passengers);
    // Appends the station choice texts ("name|telecode") that `key` names: exact matches, then
    // prefix matches, then short code and initials matches, each in table order (MatchStation).
    void FindStations(const std::string& key, bool byLetters,
                      std::vector<std::string>& matches) const;
    std::string QueryTickets(bool isStudent, const std::string& date, std::string& fromStation,
                             std::string& toStation, std::vector<TrainRecord>& trains);
    std::string QueryTicketsForGrab(bool isStudent, const std::string& date,
                                    std::string& fromStation, std::string& toStation,
                                    TrainRecord& train, const std::string& wantedTrainCode);
    static int CollectBetween(const std::string& text, const std::string& left,
                              const std::string& right, std::vector<std::string>& pieces,
                              bool caseSensitive = false, int maxLength = 0,
                              const std::string& prefix = {}, const std::string& suffix = {},
                              bool keepLeft = false, bool keepRight = false, int startPos = 0);

    // Order pipeline. A step whose transfer failed says why in `failure` (when given); the
    // typed steps of OrderSteps.h read these results.
    std::string SubmitOrderRequest(const std::string& secretStr, const std::string& trainDate,
                                   const std::string& backTrainDate,
                                   const std::string& purposeCodes,
                                   const std::string& fromStationName,
                                   const std::string& toStationName,
                                   TransferFailure* failure = nullptr);
    std::string LoadBookingPage(std::string& token, std::string& leftTicketStr,
                                std::string& pageTrainDate, std::string& keyCheckIsChange,
                                TransferFailure* failure = nullptr);
    std::string CheckOrderInfo(const std::string& seatType, const std::string& ticketType,
                               const std::string& passengerName, const std::string& passengerType,
                               const std::string& idTypeCode, const std::string& idNo,
                               std::string& passengerTicketStr, std::string& oldPassengerStr,
                               const std::string& token);
    // The order check for several passengers (at most 5): their texts joined as the service
    // takes them. One passenger sends exactly what the form above sends.
    std::string CheckOrderInfo(const std::string& seatType,
                               const std::vector<OrderPassenger>& passengers,
                               std::string& passengerTicketStr, std::string& oldPassengerStr,
                               const std::string& token, TransferFailure* failure = nullptr);
    std::string GetQueueCount(const std::string& pageTrainDate, const std::string& trainNo,
                              const std::string& stationTrainCode, const std::string& seatType,
                              const std::string& fromStationTelecode,
                              const std::string& toStationTelecode, const std::string& leftTicket,
                              const std::string& purposeCodes, const std::string& token,
                              TransferFailure* failure = nullptr);
    std::string ConfirmSingleForQueue(
        const std::string& passengerTicketStr, const std::string& oldPassengerStr,
        const std::string& randCode, const std::string& purposeCodes,
        const std::string& keyCheckIsChange, const std::string& leftTicketStr,
        const std::string& trainLocation, const std::string& chooseSeats,
        const std::string& seatDetailType, const std::string& roomType, const std::string& dwAll,
        const std::string& token, TransferFailure* failure = nullptr);
    std::string QueryOrderWaitTime(const std::string& tourFlag, const std::string& token,
                                   TransferFailure* failure = nullptr);
    std::string ResultOrderForDcQueue(const std::string& orderSequenceNo, const std::string& token,
                                      TransferFailure* failure = nullptr);

    // Orders. Without a readable reply the unfinished-order query answers, and the completed-
    // order query returns, the unreachable text with the reason (see ResultTexts.h).
    std::string QueryUnfinishedOrders(std::string* reply = nullptr);
    std::string CancelOrder(const std::string& sequenceNo);
    std::string QueryCompletedOrders(const std::string& startDate, const std::string& endDate);

    static std::string MillisToDateText(const std::string& millis);
    // Makes the calling thread's script engine ready for MillisToDateText, so that the first
    // order attempt on this thread does not pay for creating it.
    static void PrepareDateText();

    // The remaining-ticket query's path. The service may move it ("c_url" in its reply); the
    // client follows once per query and keeps the new path for the rest of the session.
    std::string QueryPath() const;

private:
    friend class QrSignIn;  // its exchanges go through Post and Get

    // One exchange with the shared jar; the reply decoded to local text.
    std::string Post(std::string_view path, const std::string& body, const std::string& headers,
                     TransferFailure* failure = nullptr);
    std::string Get(const std::string& pathAndQuery, const std::string& headers,
                    TransferFailure* failure = nullptr);
    std::string Exchange(const HttpRequest& request, TransferFailure* failure,
                         std::string* replyUrl = nullptr);
    // The query's reply, following one move of its path; on a failure the reply is empty and
    // `failureText` says why.
    std::string QueryLeftTickets(bool isStudent, const std::string& date, std::string& fromStation,
                                 std::string& toStation, std::string& failureText);

    std::string baseUrl_;
    CookieJar& cookieJar_;
    // A station table and its index by telegraph code, replaced whole, never changed in place.
    struct StationTableInUse {
        explicit StationTableInUse(std::vector<StationRecord> list)
            : stations(std::move(list)), byCode(stations) {}
        StationTableInUse(const StationTableInUse&) = delete;
        StationTableInUse& operator=(const StationTableInUse&) = delete;

        const std::vector<StationRecord> stations;
        const StationCodeIndex byCode;  // over `stations`
    };
    std::shared_ptr<const StationTableInUse> CurrentStations() const;
    void UseStations(std::vector<StationRecord> stations);

    mutable std::mutex stationsMutex_;  // guards stations_ (the pointer, not the table)
    // None until a table is used or the built-in one is first needed.
    mutable std::shared_ptr<const StationTableInUse> stations_;
    mutable std::mutex fieldsMutex_;  // guards queryPath_
    std::string queryPath_ = "/otn/leftTicket/query";
    ClockOffsetEstimator serviceClock_;
};

// The current time in milliseconds since the Unix epoch as decimal text (13 digits); with
// `secondsOnly` only the first 10 characters.
std::string TimestampText(bool secondsOnly = false);
// The same for a given Unix time in milliseconds.
std::string TimestampTextAt(std::int64_t unixMillis, bool secondsOnly = false);

}  // namespace lunvex
