#pragma once
// The program's model of the ticketing service: one operation per endpoint. Every operation
// sends its request through HttpExchange with the shared cookie jar, decodes the reply and hands
// it to the reader of that reply (ReplyReaders.h), which decides the outcome: the value, or a
// ServiceError. Safe to call from several threads at once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "client/OrderPassengers.h"
#include "client/Records.h"
#include "client/SessionState.h"
#include "client/Station.h"
#include "client/StationList.h"
#include "client/TicketService.h"
#include "net/ClockOffsetEstimator.h"
#include "net/HttpExchange.h"

namespace lunvex {

class CookieJar;

class TicketClient : public TicketService {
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

    // Sign-in. A step that gets no readable reply ends the operation: `failure` says why; Login
    // is then unreachable, and refused in the service's words (or the client's 验证码错误) when a
    // step is turned down.
    ByteSet FetchCaptcha(TransferFailure* failure = nullptr);
    ServiceStatus Login(const std::string& userName, const std::string& password,
                        const std::string& randCode);
    // The user check's request, read three ways: confirmed, refused (the session is gone), or
    // neither (no readable answer).
    SessionState CheckSession() override;

    // Passengers and queries
    // The account's passengers; refused in the service's words (signed out among them), or
    // unreachable.
    ServiceResult<std::vector<PassengerRecord>> LoadPassengers();
    // The stations `key` names: exact matches, then prefix matches, then short code and
    // initials matches, each in table order (MatchStation).
    std::vector<Station> FindStations(const std::string& key, bool byLetters) const;
    // The query screen's trains between the query's stations (their codes are sent), station
    // names resolved through the station table; or the service's refusal, or why none came.
    ServiceResult<std::vector<TrainRecord>> QueryTickets(const TrainQuery& query);
    static int CollectBetween(const std::string& text, const std::string& left,
                              const std::string& right, std::vector<std::string>& pieces,
                              bool caseSensitive = false, int maxLength = 0,
                              const std::string& prefix = {}, const std::string& suffix = {},
                              bool keepLeft = false, bool keepRight = false, int startPos = 0);

    // TicketService: the grab query, the order pipeline and the unfinished-order list, each
    // decided by its reply's reader (ReplyReaders.h); a transfer that failed is unreachable.
    void PrepareWorkerThread() override;
    ServiceResult<std::vector<TrainRecord>> QueryTrainsForGrab(const TrainQuery& query) override;
    ServiceResult<TrainRecord> QueryTicketsForGrab(const TrainQuery& query,
                                                   const std::string& trainCode) override;
    ServiceStatus SubmitOrderRequest(const OrderRequest& request) override;
    ServiceResult<BookingPageValues> LoadBookingPage() override;
    // At most 5 passengers; one sends the single form.
    ServiceResult<PassengerTexts> CheckOrderInfo(const OrderCheck& check) override;
    ServiceStatus GetQueueCount(const QueueCount& count) override;
    ServiceStatus ConfirmSingleForQueue(const QueueConfirmation& confirmation) override;
    ServiceResult<std::string> QueryOrderWaitTime(const std::string& token) override;
    ServiceStatus ResultOrderForDcQueue(const std::string& orderId,
                                        const std::string& token) override;
    ServiceResult<UnfinishedOrderList> UnfinishedOrders() override;

    // Orders. The cancellation of an unfinished order: done, or refused in the service's words.
    ServiceStatus CancelOrder(const std::string& sequenceNo);
    // The tickets of the orders made between the two dates ("yyyy-MM-dd"), or why none came.
    ServiceResult<std::vector<OrderRecord>> QueryCompletedOrders(const std::string& startDate,
                                                                 const std::string& endDate);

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
    // The query's reply, following one move of its path.
    ServiceResult<std::string> QueryLeftTickets(bool isStudent, TravelDate date,
                                                const std::string& fromCode,
                                                const std::string& toCode);
    // The reply to a POST of the pipeline, or unreachable.
    ServiceResult<std::string> PostStep(std::string_view path, const std::string& body);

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
