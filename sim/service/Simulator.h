#pragma once
// A local stand-in for the ticketing service: HTTPS on 127.0.0.1 speaking the /otn/ endpoints
// the client uses, with accounts, trains, the order queue and faults on demand. Every member
// function is safe to call from any thread while the server runs.
//
// Service time is China Standard Time (UTC+8), as the real service keeps it: "today", the
// presale window, order times and payment deadlines all follow it.
//
// Seat type codes (the codes an order sends) and the field of the remaining-ticket text that
// holds each class's count:
//   "9" 商务座 32, "P" 特等座 25, "M" 一等座 31, "O" 二等座 30, "1" 硬座 29, "3" 硬卧 28,
//   "2" 软座 24, "A" 高级动卧 24, "4" 软卧 23, "5" 动卧 23, "6" 高级软卧 20, "W" 无座 26,
//   "H" 其他 22.
// A count text is "有", "无", a decimal number, "--" or "" (the train has no such class).
// Field 37 is the train's waitlist (候补) flag; fields 38 to 46 follow, as today's service sends
// more than the client reads.
//
// The service's state lives in sessions keyed by the JSESSIONID cookie: the signed-in user, the
// captcha, the reserved train and the one current booking page (a new page makes the earlier
// page's token stale). An order holds one to five of the account's passengers, each with a seat
// of the same class (choose_seats picks the seat letters in 一等座 and 二等座), and an account
// holds at most one unpaid order; cancelling or lapsing gives back every seat of the order; an
// unpaid order lapses 30 minutes after it was placed. The refusal messages are listed
// in sim/ServiceTexts.h.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lunvex::sim {

struct Passenger {
    std::string name{};
    std::string sexCode{};  // "M" or "F"; empty when unknown (the reply then has no sex_name key)
    std::string idTypeCode = "1";
    std::string idTypeName = "二代身份证";
    std::string idNo{};
    std::string type = "1";  // passenger_type: "1" 成人, "2" 儿童, "3" 学生, "4" 残疾军人
    std::string typeName = "成人";
    std::string mobile{};
    std::string phone{};
    std::string email{};
};

enum class SleeperBerth { kUpper, kMiddle, kLower };

struct TrainSpec {
    std::string code{};        // station_train_code, e.g. "G101"
    std::string trainNo{};     // the service's internal number; empty: made from the code
    std::string departTime{};  // "06:44"
    std::string arriveTime{};  // "12:38"
    std::string duration{};    // "05:54"
    bool canBuy = true;
    std::string locationCode = "P2";
    std::map<std::string, std::string> seats{};  // seat type code -> count text
    bool takesWaitlist = false;  // field 37 "1": the service takes waitlist (候补) orders
};

// One ticket of an order: one passenger's seat.
struct OrderTicket {
    std::string passengerName{};
    std::string passengerIdNo{};
    std::string ticketType{};  // "1" to "4"
    std::string coach{};       // "01" to "16"
    std::string seatName{};    // "003D号", or "005号下铺" in a sleeper
};

// An order as the service holds it. The passenger and ticket type fields are those of its first
// ticket.
struct OrderInfo {
    std::string sequenceNo{};  // "E" and nine digits
    std::string userName{};
    std::string passengerName{};
    std::string passengerIdNo{};
    std::string trainCode{};
    std::string trainDate{};  // "yyyy-MM-dd"
    std::string fromTelecode{};
    std::string toTelecode{};
    std::string seatType{};    // seat type code
    std::string ticketType{};  // "1" to "4"
    std::string orderTime{};   // "yyyy-MM-dd HH:mm:ss", service time
    std::string loseTime{};    // payment deadline: order time + 30 minutes
    std::string state{};       // "unpaid", "paid", "cancelled" or "expired"
    std::vector<OrderTicket> tickets{};
};

// A paid order to list in the completed-order query.
struct CompletedOrderSpec {
    Passenger passenger{};
    std::string trainCode = "G101";
    std::string trainDate{};  // "yyyy-MM-dd"
    std::string fromTelecode = "VNP";
    std::string toTelecode = "AOH";
    std::string departTime = "06:44";
    std::string arriveTime = "12:38";
    std::string seatType = "O";
    std::string ticketType = "1";
    std::string orderTime{};                    // "yyyy-MM-dd HH:mm:ss"; empty: now
    std::vector<Passenger> fellowPassengers{};  // more passengers of the order, same ticket type
};

enum class FaultKind {
    Latency,            // `delayMs` added before the normal reply
    ServerError,        // HTTP 500 with an HTML error page
    EmptyBody,          // HTTP 200 with no body
    ConnectionReset,    // the connection is reset before any byte of the reply
    SlowerThanTimeout,  // nothing is sent for `delayMs`, then the normal reply
    TruncatedJson,      // the normal reply cut to half its length
    MalformedJson,      // the normal reply with every double quote turned into an apostrophe
    MessagesError,  // {"status":false,...,"messages":[message]} (default "系统繁忙，请稍后重试！")
    ServiceBusy,  // the service's HTML busy page
    ReplyLost,    // the request is served as usual, then the connection is reset unanswered
    CookieFlood,  // the normal reply with 1,000 more cookies set ("flood0=0" … "flood999=999")
};

struct Fault {
    FaultKind kind = FaultKind::Latency;
    int delayMs = 0;
    std::string message{};
    int times = 0;  // how many requests it hits; 0: every request until cleared
    int oneIn = 1;  // hits the first request and then one in this many (1: every request)
};

// The station list as the service has published it: the 2010s script
// (station_name.js?station_version=1.9001, six fields an entry) or today's
// (station_name_new_v10091.js, eleven: the six, the city's code and name and three empty ones).
enum class StationListForm { kClassic, kCurrent };

struct LoggedRequest {
    std::string method{};
    std::string path{};                  // without the query
    std::string query{};                 // the raw text after "?", empty when none
    std::vector<std::string> headers{};  // "Name: value" lines in the order received
    std::string body{};
    std::chrono::sys_time<std::chrono::milliseconds> serviceTime{};  // arrival, service clock
};

// The service's limit on ticket queries from one address: past `limit` queries within a sliding
// `window`, queries are redirected to /otn/view/error.html for `firstBan`; every query during a
// ban doubles it (up to `longestBan`) and starts it again, so a ban ends after a quiet spell.
// With a `quietSpell`, every query during a ban starts it again at that length instead: the ban
// ends only after that long without a query.
struct QueryLimit {
    int limit = 0;  // queries per window; 0: no limit
    std::chrono::milliseconds window{std::chrono::seconds(10)};
    std::chrono::milliseconds firstBan{std::chrono::minutes(1)};
    std::chrono::milliseconds longestBan{std::chrono::hours(1)};
    std::chrono::milliseconds quietSpell{0};  // 0: the doubling ban
};

class Simulator {
public:
    struct Options {
        int port = 0;            // 0: any free port
        std::string certFile{};  // PEM certificate and key; empty: the process-wide generated one
        std::string keyFile{};
        std::string scenario{};  // "" (empty service), "demo" or "query-moved" (the demo with
                                 // the query at /otn/leftTicket/queryT)
        // Sale openings: the presale period counts the day a date opens, so after the sale
        // time the dates from today to today + presaleDays - 1 are on sale, and today +
        // presaleDays - 1 opened today at the sale time (China time) of the station its train
        // leaves from: the station's own in stationSaleTimes, else saleTime.
        int presaleDays = 30;                                            // 1 to 365
        std::chrono::minutes saleTime{0};                                // after midnight
        std::map<std::string, std::chrono::minutes> stationSaleTimes{};  // by telecode
        std::size_t requestLogLimit = 20000;  // oldest entries are dropped beyond this
        std::string requestLogFile{};         // also appends one line per request here; empty: none
        std::string queryPath{};  // the query's path from the start; empty: the scenario's
        // A session left idle this long (service time) is gone at its next request.
        std::chrono::seconds sessionIdleLimit{std::chrono::minutes(30)};
        // How long a new order may stay unpaid (service time) before it is cancelled.
        std::chrono::seconds paymentTime{std::chrono::minutes(30)};
        QueryLimit queryLimit{};  // limit 0: none
        // The counts a query shows lag the real stock by up to this (0: none).
        std::chrono::milliseconds stockLag{0};
        // How long a QR sign-in code lives (service time).
        std::chrono::seconds qrCodeLifetime{std::chrono::minutes(2)};
        StationListForm stationListForm = StationListForm::kClassic;
    };

    // The scenario names Options::scenario takes.
    static std::vector<std::string> Scenarios();

    Simulator();
    explicit Simulator(Options options);
    ~Simulator();  // stops the server
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Binds 127.0.0.1 and serves on background threads. False when the port or the certificate
    // cannot be used.
    bool Start();
    void Stop();

    int Port() const;
    std::string BaseUrl() const;  // "https://127.0.0.1:<port>"
    std::string CaFile() const;   // the PEM certificate a client must trust

    // Accounts. A user name signs in with its password; five wrong passwords lock the account.
    void AddAccount(const std::string& userName, const std::string& password,
                    const std::vector<Passenger>& passengers);
    // The demo account (scenario "demo" only; empty otherwise). The password is made afresh
    // for every simulator.
    std::string DemoUserName() const;
    std::string DemoPassword() const;

    // Sign-in help for tests. `cookies` is a Cookie header or cookie-jar text holding the
    // session's JSESSIONID. Cells are numbered 1-4 (top row) and 5-8 (bottom row).
    std::vector<int> CaptchaCells(std::string_view cookies) const;  // empty: no captcha
    std::string CorrectCaptchaAnswer(std::string_view cookies) const;
    bool IsSignedIn(std::string_view cookies) const;
    // Ends the session now, as its idle time would: its next request begins a new session,
    // signed out. False when the cookies name no session.
    bool EndSession(std::string_view cookies);
    // Replaces Options::sessionIdleLimit.
    void SetSessionIdleLimit(std::chrono::seconds limit);
    // Replaces Options::paymentTime for orders placed from now on.
    void SetPaymentTime(std::chrono::seconds paymentTime);
    // The QR sign-in (/passport/web/create-qr64, checkqr, auth/uamtk, /otn/uamauthclient). A
    // code lives `qrCodeLifetime` (service time); the phone app's steps are these calls, or for
    // the standalone simulator GET /sim/qr/scan?uuid=… and /sim/qr/confirm?uuid=…&user=… (no
    // uuid: the latest code; no user: the demo account). False: the code is unknown, used,
    // lapsed or not in the state the step needs, or the account is unknown.
    std::string LatestQrCode() const;  // empty: none issued
    bool ScanQrCode(const std::string& uuid);
    bool ConfirmQrCode(const std::string& uuid, const std::string& userName);
    // Every code is scanned `scanAfter` after it was issued and confirmed for `userName`
    // `confirmAfter` after it was issued (the demo's phone).
    void ConfirmQrCodesAutomatically(const std::string& userName, std::chrono::seconds scanAfter,
                                     std::chrono::seconds confirmAfter);
    // The picture points of the given cells joined by commas ("38.5,40,182,115").
    static std::string CaptchaAnswerFor(const std::vector<int>& cells);

    // Service dates, "yyyy-MM-dd": today plus `days`.
    std::string DateFromToday(int days) const;
    // Sale openings (Options::presaleDays, saleTime, stationSaleTimes). Before a date's opening
    // at its station, a query for it is refused (选择的查询日期不在预售日期范围内) unless another
    // station of the queried cities has opened it, a train of that station is listed without a
    // booking key (its button text "08点30分起售"), and its order request is refused. The
    // standalone simulator's GET /sim/sale sets the same (ServiceControls.cpp).
    void SetPresaleDays(int days);
    void SetSaleTime(std::chrono::minutes afterMidnight);
    void SetStationSaleTime(const std::string& telecode, std::chrono::minutes afterMidnight);
    // When `date`'s trains from `telecode` go on sale: "yyyy-MM-dd HH:mm:ss", service time;
    // empty when the date is none.
    std::string SaleOpening(const std::string& date, const std::string& telecode) const;
    // Moves service time forward (orders expire, booking keys go stale, dates open for sale);
    // schedules of seat changes keep running on real time. The standalone simulator: GET
    // /sim/clock?advance=S, or ?offset=S for SetClockOffset.
    void AdvanceClock(std::chrono::seconds by);
    // Runs service time `offset` off the machine's clock (positive: ahead), to the millisecond;
    // replaces earlier advances. The replies' Date headers follow this clock.
    void SetClockOffset(std::chrono::milliseconds offset);

    // Trains. A query between two stations lists the trains added between stations of the
    // same cities (北京 finds 北京南 and 北京西 trains). A second AddTrain with the same date
    // and code replaces the train.
    void AddTrain(const std::string& date, const std::string& fromTelecode,
                  const std::string& toTelecode, const TrainSpec& train);
    bool SetSeatCount(const std::string& date, const std::string& trainCode,
                      const std::string& seatType, const std::string& count);
    std::string SeatCount(const std::string& date, const std::string& trainCode,
                          const std::string& seatType) const;
    // Sells every berth of one kind in a sleeper class of the train ("3" 硬卧, "4" 软卧…), as
    // other travellers' tickets would; its count text stays. False for no such train or a
    // class without berths.
    bool SellBerths(const std::string& date, const std::string& trainCode,
                    const std::string& seatType, SleeperBerth berth);
    // One change, `after` from now.
    void ScheduleSeatChange(const std::string& date, const std::string& trainCode,
                            const std::string& seatType, const std::string& count,
                            std::chrono::milliseconds after);
    // A repeating change: each phase's count holds for its duration, then the next phase's;
    // after the last phase the first comes again. The first phase starts now.
    void ScheduleSeatCycle(
        const std::string& date, const std::string& trainCode, const std::string& seatType,
        const std::vector<std::pair<std::string, std::chrono::milliseconds>>& phases);

    // Orders. queryOrderWaitTime answers without an order number for the first `polls` polls
    // of each queued order (default 0). A completed order is listed by the completed-order
    // query under history (query_where=H) once its train date has passed, otherwise under G.
    void SetWaitPollsBeforeOrderId(int polls);
    std::vector<OrderInfo> Orders(const std::string& userName) const;
    std::string AddCompletedOrder(const std::string& userName, const CompletedOrderSpec& order);
    // An unpaid order becomes paid (the standalone simulator: GET /sim/order/pay?sequenceNo=…).
    bool PayOrder(const std::string& sequenceNo);
    // Test set-up: an unpaid order of the same shape, placed at `order.orderTime` (empty: now)
    // without the order pipeline or its one-unpaid-order rule; its deadline is 30 minutes later.
    std::string AddUnpaidOrder(const std::string& userName, const CompletedOrderSpec& order);

    // Faults, per endpoint path ("/otn/leftTicket/query"). A later SetFault for the same path
    // replaces the earlier one.
    void SetFault(const std::string& path, const Fault& fault);
    void ClearFaults();

    // Moves the remaining-ticket query to `path` ("/otn/leftTicket/query" and letters, say
    // "/otn/leftTicket/queryT"); queries at an earlier path get the service's reply
    // {"status":false,"c_url":"leftTicket/queryT","c_name":"CLeftTicketUrl"}. False (and no
    // move) for any other path.
    bool MoveQueryPath(const std::string& path);

    // Pushback. Replace Options::queryLimit and Options::stockLag.
    void SetQueryLimit(const QueryLimit& limit);
    void SetStockLag(std::chrono::milliseconds lag);
    // The station list (/otn/resources/js/framework/station_name.js) and its version, named by
    // the query page /otn/leftTicket/init. Renames the station of `telecode`, or adds it, and
    // raises the version.
    void PutStation(const std::string& telecode, const std::string& name, const std::string& pinyin,
                    const std::string& initials);
    std::string StationListVersion() const;
    void SetStationListForm(StationListForm form);
    // Serves the list in GBK rather than UTF-8, as a misconfigured mirror might.
    void SetStationListInGbk(bool gbk);

    std::vector<LoggedRequest> RequestLog() const;
    void ClearRequestLog();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lunvex::sim
