#pragma once
// The service behind the simulator's HTTPS server: routes each request to its endpoint, keeps
// the sessions, accounts, trains and orders, and applies faults. One lock guards the state;
// it is never held while a reply is sent or delayed.

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/http/HttpMessage.h"
#include "sim/service/BookingKeys.h"
#include "sim/service/Captcha.h"
#include "sim/service/FaultTable.h"
#include "sim/service/FormFields.h"
#include "sim/service/PasswordHash.h"
#include "sim/service/QrCodes.h"
#include "sim/service/QueryLimiter.h"
#include "sim/service/RequestLog.h"
#include "sim/service/SaleCalendar.h"
#include "sim/service/ServiceClock.h"
#include "sim/service/ServiceState.h"
#include "sim/service/StationDirectory.h"
#include "sim/service/StockCache.h"
#include "sim/service/TrainTable.h"

namespace lunvex::sim {

struct TicketInfo;

class Service {
public:
    Service(int presaleDays, std::size_t requestLogLimit);

    // The reply, its Date header on the service's clock.
    HttpReply Handle(const HttpRequest& request);

    // `hashIterations`: the cost of the password's digest (PasswordHash.h).
    void AddAccount(const std::string& userName, const std::string& password,
                    const std::vector<Passenger>& passengers,
                    int hashIterations = PasswordHash::kDefaultIterations);
    std::vector<int> CaptchaCells(std::string_view cookies) const;
    bool IsSignedIn(std::string_view cookies) const;
    // Ends the session of `cookies` as the service does after its idle time; false when there is
    // no such session.
    bool EndSession(std::string_view cookies);
    // A session left idle this long (service time) is gone at its next request.
    void SetSessionIdleLimit(std::chrono::seconds limit);
    void SetPaymentTime(std::chrono::seconds paymentTime);
    std::string DateFromToday(int days) const;
    // Sale openings (SaleCalendar.h).
    void SetPresaleDays(int days);
    void SetSaleTime(std::chrono::minutes afterMidnight);
    void SetStationSaleTime(const std::string& telecode, std::chrono::minutes afterMidnight);
    // "yyyy-MM-dd HH:mm:ss", service time; empty for a date that is none.
    std::string SaleOpening(const std::string& date, const std::string& telecode) const;
    void AdvanceClock(std::chrono::seconds by) { clock_.Advance(by); }
    void SetClockOffset(std::chrono::milliseconds offset) { clock_.SetOffset(offset); }
    void AddTrain(const std::string& date, const std::string& fromTelecode,
                  const std::string& toTelecode, const TrainSpec& train);
    bool SetSeatCount(const std::string& date, const std::string& trainCode,
                      const std::string& seatType, const std::string& count);
    // Takes every berth of one kind (0 upper, 1 middle, 2 lower) of a sleeper class.
    bool SellBerths(const std::string& date, const std::string& trainCode,
                    const std::string& seatType, int berth);
    std::string SeatCount(const std::string& date, const std::string& trainCode,
                          const std::string& seatType);
    void ScheduleSeatChanges(const std::string& date, const std::string& trainCode,
                             const std::string& seatType, TrainTable::Phases phases, bool repeat);
    void SetWaitPollsBeforeOrderId(int polls);
    std::vector<OrderInfo> Orders(const std::string& userName) const;
    std::string AddCompletedOrder(const std::string& userName, const CompletedOrderSpec& order);
    bool PayOrder(const std::string& sequenceNo);
    std::string AddUnpaidOrder(const std::string& userName, const CompletedOrderSpec& order);
    // Moves the remaining-ticket query to `path` (a "/otn/leftTicket/query…" path); the earlier
    // paths then answer the service's "query has moved" reply. False for any other path.
    bool MoveQueryPath(const std::string& path);
    static bool IsQueryPathOfTheFamily(std::string_view path);
    // Pushback: the per-address query limit, the lag of the stock queries show, and the station
    // list (renaming or adding a station raises its version).
    void SetQueryLimit(const QueryLimit& limit);
    void SetStockLag(std::chrono::milliseconds lag);
    void PutStation(const std::string& telecode, const std::string& name, const std::string& pinyin,
                    const std::string& initials);
    std::string StationListVersion() const;
    void SetStationListForm(StationListForm form);
    void SetStationListInGbk(bool gbk);
    // The QR sign-in's codes, and the phone app's steps on them (false: refused).
    void SetQrCodeRules(const QrCodeRules& rules);
    // The account /sim/qr/confirm confirms for when it names none.
    void SetPhoneUser(const std::string& userName);
    std::string LatestQrCode() const;
    bool ScanQrCode(const std::string& uuid);
    bool ConfirmQrCode(const std::string& uuid, const std::string& userName);
    FaultTable& Faults() { return faults_; }
    RequestLog& Log() { return log_; }

private:
    struct Exchange {
        const HttpRequest& request;
        FormFields form;
        Session& session;
        std::optional<CaptchaPicture> picture;
        HttpReply reply;
    };
    using Endpoint = void (Service::*)(Exchange&);
    struct Route {
        std::string_view method;  // "GET", "POST" or "GET POST"
        Endpoint endpoint;
    };
    static const std::map<std::string_view, Route>& Routes();

    HttpReply HandleOnServiceClock(const HttpRequest& request);
    HttpReply Serve(const HttpRequest& request, const Route& route);
    HttpReply Dispatch(const HttpRequest& request);
    std::optional<HttpReply> QueryMoved(const HttpRequest& request);
    Session& SessionFor(const HttpRequest& request, std::vector<std::string>& setCookies);
    void ForgetIdleSessions();
    void Tidy();  // applies due seat changes and lapsed payment deadlines
    Account* SignedIn(Session& session);
    const Session* FindSession(std::string_view cookies) const;

    // Reply writers
    static void Json(Exchange& exchange, std::string body);
    static void Html(Exchange& exchange, std::string body);
    static void Refuse(Exchange& exchange, const std::string& message);
    static void Redirect(Exchange& exchange, std::string_view path);
    static void OrderStepFailed(Exchange& exchange, const std::string& message);

    // Sign-in
    void LoginInit(Exchange& exchange);
    void CaptchaImage(Exchange& exchange);
    void CheckCaptcha(Exchange& exchange);
    void Login(Exchange& exchange);
    void UserLogin(Exchange& exchange);
    void MyAccountPage(Exchange& exchange);
    void CheckUser(Exchange& exchange);
    std::string RefusedLogin(Account& account, const std::string& password);
    // The QR sign-in
    bool PassportAppIdValid(Exchange& exchange);
    void CreateQrCode(Exchange& exchange);
    void CheckQrCode(Exchange& exchange);
    void PassportTicket(Exchange& exchange);
    void AuthClient(Exchange& exchange);
    void PhoneScan(Exchange& exchange);
    void PhoneConfirm(Exchange& exchange);
    // Controls for tests of the standalone simulator (/sim/…): sale openings, the clock, payment.
    void SaleControl(Exchange& exchange);
    std::string SaleControlRefusal(const FormFields& form) const;
    void ClockControl(Exchange& exchange);
    void PayControl(Exchange& exchange);
    // The value of the first cookie of that name in a Cookie header or jar text.
    static std::string CookieValue(std::string_view cookies, std::string_view name);

    // Passengers and queries
    void QueryTickets(Exchange& exchange);
    std::string TrainText(const Train& train, std::string_view fromQuery,
                          std::string_view toQuery) const;
    std::optional<std::string> QueryRefusal(const FormFields& query) const;
    // Whether the date's sale has opened at a station one of `trains` leaves from, or, with
    // none, at the queried station.
    bool QueryOnSale(std::chrono::sys_days date, std::string_view fromQuery,
                     const std::vector<const Train*>& trains) const;
    void InitDc(Exchange& exchange);
    TicketInfo TicketInfoFor(const Train& train, const Reservation& reservation,
                             const BookingPage& page) const;
    void PassengerList(Exchange& exchange);
    void QueryPage(Exchange& exchange);
    void StationListScript(Exchange& exchange);
    void ThrottlePage(Exchange& exchange);

    // Order pipeline
    void SubmitOrder(Exchange& exchange);
    std::optional<std::string> BookingKeyRefusal(const FormFields& form);
    bool PageValid(Exchange& exchange);
    Train* ReservedTrain(Session& session);
    void CheckOrder(Exchange& exchange);
    std::optional<std::string> PassengerRefusal(const Account& account, const Train& train,
                                                const FormFields& form, CheckedOrder& checked);
    std::optional<std::string> TicketRefusal(const Account& account, const Train& train,
                                             const std::string& ticketPiece,
                                             const std::string& oldPiece, CheckedOrder& order);
    void QueueCount(Exchange& exchange);
    std::optional<std::string> QueueCountRefusal(const Train& train, const FormFields& form) const;
    void ConfirmQueue(Exchange& exchange);
    std::optional<std::string> ConfirmRefusal(Session& session, const Train& train,
                                              const FormFields& form) const;
    void PlaceOrder(Session& session, Account& account, Train& train,
                    const std::string& chooseSeats, const BerthWish& berths);
    void WaitTime(Exchange& exchange);
    void OrderResult(Exchange& exchange);

    // Order lists
    void UnfinishedOrdersPage(Exchange& exchange);
    void UnfinishedOrders(Exchange& exchange);
    void CancelOrder(Exchange& exchange);
    void CompletedOrders(Exchange& exchange);
    bool HasUnpaidOrder(const std::string& userName) const;
    Order* FindOrder(const std::string& sequenceNo);
    void ReturnSeat(const Order& order);
    std::string NewOrderNumber();
    // Seats the order's passengers (its `passengers`, already in place) together and writes a
    // ticket for each; `chooseSeats` holds the asked row digits and letters, or is empty, and
    // `berths` the wished berths of a sleeper order.
    void SeatPassengers(Order& order, const std::vector<std::string>& ticketTypes,
                        const std::string& chooseSeats, const BerthWish& berths = {});

    mutable std::mutex mutex_;
    ServiceClock clock_;
    StationDirectory stations_;
    TrainTable trains_;
    BookingKeys keys_;
    std::map<std::string, Account> accounts_;
    std::unordered_map<std::string, Session> sessions_;
    std::vector<Order> orders_;
    int waitPolls_ = 0;
    std::string queryPath_ = "/otn/leftTicket/query";
    std::vector<std::string> formerQueryPaths_;
    SaleCalendar sales_;
    std::chrono::seconds sessionIdleLimit_{std::chrono::minutes(30)};
    std::chrono::seconds paymentTime_{std::chrono::minutes(30)};
    long long useCounter_ = 0;
    SeatPlan seatPlan_;
    QueryLimiter queryLimiter_;
    StockCache stockCache_;
    FaultTable faults_;
    RequestLog log_;
    QrCodes qrCodes_;
    std::string phoneUser_;
};

}  // namespace lunvex::sim
