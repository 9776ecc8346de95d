/*
 * Answers the simulator's HTTP requests from state kept in memory. Handle passes a request through
 * logging and faults to Dispatch, which picks a route by path and method. Serve then takes mutex_,
 * brings seats and orders up to date, finds or begins the session, and calls the endpoint, which
 * writes its reply into an Exchange. The control methods at the end change or read the same state
 * from outside a request and take the same mutex_ themselves, so code already running under the
 * lock must not call them: std::mutex cannot be locked twice by one thread.
 */
#include "sim/service/Service.h"

#include <algorithm>

#include "sim/service/JsonText.h"
#include "sim/service/RandomText.h"
#include "sim/service/SeatClasses.h"
#include "sim/service/ServicePages.h"
#include "sim/service/ServiceTexts.h"

namespace lunvex::sim {
namespace {

// The session count at which ForgetIdleSessions starts dropping the least recently used ones.
constexpr std::size_t kMaxSessions = 20000;
constexpr std::string_view kOriginalQueryPath = "/otn/leftTicket/query";
constexpr std::string_view kClassicStationScript = "/otn/resources/js/framework/station_name.js";

// The station list's script under any of its names (the endpoint serves only the current one).
bool IsStationScriptPath(std::string_view path) {
    return path.starts_with("/otn/resources/js/framework/station_name") && path.ends_with(".js");
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

bool IsPassportPath(std::string_view path) {
    return path.starts_with("/passport/") || path.starts_with("/sim/");
}

// Looks for the method as a whole word of a space-separated list. In "GET POST", "POST" is found
// at 4, after a space and ending at the end, so it is allowed; "ET" is found at 1, after a 'G',
// and is refused.
bool AllowsMethod(std::string_view methods, std::string_view method) {
    for (std::size_t at = methods.find(method); at != std::string_view::npos;
         at = methods.find(method, at + 1)) {
        const std::size_t end = at + method.size();
        if ((at == 0 || methods[at - 1] == ' ') && (end == methods.size() || methods[end] == ' ')) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Walks the entries from left to right and returns the first match, trimmed of spaces. An entry is
// split at its first '=', so a value may hold further ones, and an entry without '=' is passed
// over. A missing cookie and one with an empty value both give an empty string.
std::string Service::CookieValue(std::string_view cookies, std::string_view name) {
    while (!cookies.empty()) {
        const std::size_t end = cookies.find(';');
        const std::string entry = Trimmed(cookies.substr(0, end));
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos && Trimmed(entry.substr(0, equals)) == name) {
            return Trimmed(entry.substr(equals + 1));
        }
        if (end == std::string_view::npos) {
            break;
        }
        cookies.remove_prefix(end + 1);
    }
    return {};
}

namespace {

// Tests only the start of the header, so "application/x-www-form-urlencoded; charset=UTF-8" counts
// as a form too.
bool IsFormPost(const HttpRequest& request) {
    return request.method == "POST" &&
           request.Header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

HttpReply PageReply(int status) {
    HttpReply reply;
    reply.status = status;
    reply.AddHeader("Content-Type", "text/html;charset=utf-8");
    reply.body = ErrorPage(status);
    return reply;
}

}  // namespace

// trains_ is built from stations_, so stations_ must stay declared before trains_ in the class:
// members are initialised in the order of declaration, not in the order of this list.
Service::Service(int presaleDays, std::size_t requestLogLimit)
    : trains_(stations_), sales_(presaleDays), log_(requestLogLimit) {}

// Built once, at the first call, and shared from then on. The keys are views of string literals,
// which live as long as the program; a key made from a temporary string would dangle.
const std::map<std::string_view, Service::Route>& Service::Routes() {
    static const std::map<std::string_view, Route> routes = {
        {"/otn/login/init", {"GET", &Service::LoginInit}},
        {"/otn/passcodeNew/getPassCodeNew", {"GET", &Service::CaptchaImage}},
        {"/otn/passcodeNew/checkRandCodeAnsyn", {"POST", &Service::CheckCaptcha}},
        {"/otn/login/loginAysnSuggest", {"POST", &Service::Login}},
        {"/otn/login/userLogin", {"GET POST", &Service::UserLogin}},
        {"/otn/index/initMy12306", {"GET", &Service::MyAccountPage}},
        {"/otn/login/checkUser", {"POST", &Service::CheckUser}},
        {"/passport/web/create-qr64", {"POST", &Service::CreateQrCode}},
        {"/passport/web/checkqr", {"POST", &Service::CheckQrCode}},
        {"/passport/web/auth/uamtk", {"POST", &Service::PassportTicket}},
        {"/otn/uamauthclient", {"POST", &Service::AuthClient}},
        {"/sim/qr/scan", {"GET", &Service::PhoneScan}},
        {"/sim/qr/confirm", {"GET", &Service::PhoneConfirm}},
        {"/sim/sale", {"GET", &Service::SaleControl}},
        {"/sim/clock", {"GET", &Service::ClockControl}},
        {"/sim/order/pay", {"GET", &Service::PayControl}},
        {"/otn/leftTicket/query", {"GET", &Service::QueryTickets}},
        {"/otn/leftTicket/init", {"GET", &Service::QueryPage}},
        {"/otn/resources/js/framework/station_name.js", {"GET", &Service::StationListScript}},
        {"/otn/view/error.html", {"GET", &Service::ThrottlePage}},
        {"/otn/confirmPassenger/initDc", {"POST", &Service::InitDc}},
        {"/otn/confirmPassenger/getPassengerDTOs", {"POST", &Service::PassengerList}},
        {"/otn/leftTicket/submitOrderRequest", {"POST", &Service::SubmitOrder}},
        {"/otn/confirmPassenger/checkOrderInfo", {"POST", &Service::CheckOrder}},
        {"/otn/confirmPassenger/getQueueCount", {"POST", &Service::QueueCount}},
        {"/otn/confirmPassenger/confirmSingleForQueue", {"POST", &Service::ConfirmQueue}},
        {"/otn/confirmPassenger/queryOrderWaitTime", {"GET", &Service::WaitTime}},
        {"/otn/confirmPassenger/resultOrderForDcQueue", {"POST", &Service::OrderResult}},
        {"/otn/queryOrder/initNoComplete", {"GET", &Service::UnfinishedOrdersPage}},
        {"/otn/queryOrder/queryMyOrderNoComplete", {"POST", &Service::UnfinishedOrders}},
        {"/otn/queryOrder/cancelNoCompleteMyOrder", {"POST", &Service::CancelOrder}},
        {"/otn/queryOrder/queryMyOrder", {"POST", &Service::CompletedOrders}},
    };
    return routes;
}

// The date is set last and on whatever came back, so replies made by faults, moved queries and
// error pages carry the service's time as well.
HttpReply Service::Handle(const HttpRequest& request) {
    HttpReply reply = HandleOnServiceClock(request);
    reply.date = ServiceClock::HttpDateText(clock_.Now());
    return reply;
}

// Logs first, so a request whose reply a fault replaces is still recorded. Take is called once per
// request: a replacing fault returns before Dispatch, leaving sessions and orders untouched, while
// a spoiling fault alters the reply afterwards, when the endpoint's changes already stand.
HttpReply Service::HandleOnServiceClock(const HttpRequest& request) {
    log_.Add(request, clock_.PreciseNow());
    const std::optional<Fault> fault = faults_.Take(request.path);
    if (fault) {
        if (std::optional<HttpReply> replaced = ReplacingReply(*fault)) {
            return *replaced;
        }
    }
    HttpReply reply = Dispatch(request);
    if (fault) {
        SpoilReply(*fault, reply);
    }
    return reply;
}

HttpReply Service::Dispatch(const HttpRequest& request) {
    // Must come before the route lookup: it answers query paths other than the current one, so a
    // family path that gets past it can be looked up under the original path, the only one the
    // table holds.
    if (std::optional<HttpReply> moved = QueryMoved(request)) {
        return *moved;
    }
    const auto found = Routes().find(IsQueryPathOfTheFamily(request.path) ? kOriginalQueryPath
                                     : IsStationScriptPath(request.path)  ? kClassicStationScript
                                                                          : request.path);
    if (found == Routes().end()) {
        return PageReply(404);
    }
    if (!AllowsMethod(found->second.method, request.method)) {
        HttpReply reply = PageReply(405);
        std::string allowed;
        // Turns the route's list into the header's form: "GET POST" becomes "GET, POST".
        for (const char c : found->second.method) {
            allowed += c == ' ' ? std::string(", ") : std::string(1, c);
        }
        reply.AddHeader("Allow", allowed);
        return reply;
    }
    return Serve(request, found->second);
}

// Accepts the original path with up to 16 ASCII letters after it, or none.
// "/otn/leftTicket/queryZ" belongs to the family; a digit, a slash or a 17th letter puts a path
// outside it.
bool Service::IsQueryPathOfTheFamily(std::string_view path) {
    if (!path.starts_with(kOriginalQueryPath) || path.size() > kOriginalQueryPath.size() + 16) {
        return false;
    }
    return std::all_of(path.begin() + static_cast<std::ptrdiff_t>(kOriginalQueryPath.size()),
                       path.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

bool Service::MoveQueryPath(const std::string& path) {
    if (!IsQueryPathOfTheFamily(path)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    // Asking for the current path changes nothing, yet returns true; going on would list that path
    // as a former one.
    if (path != queryPath_) {
        formerQueryPaths_.push_back(queryPath_);
        // A path that returns to service must leave the former list. Moving from query to queryA
        // and back to query leaves queryA as the one former path.
        std::erase(formerQueryPaths_, path);
        queryPath_ = path;
    }
    return true;
}

// A query at a former path gets the service's pointer to the current one; a path of the family
// that never served is unknown.
std::optional<HttpReply> Service::QueryMoved(const HttpRequest& request) {
    if (!IsQueryPathOfTheFamily(request.path)) {
        return std::nullopt;
    }
    std::string current;
    bool former = false;
    {
        // The state is copied under the lock, so the comparison and the reply below work without
        // it.
        std::lock_guard lock(mutex_);
        current = queryPath_;
        former = std::find(formerQueryPaths_.begin(), formerQueryPaths_.end(), request.path) !=
                 formerQueryPaths_.end();
    }
    if (request.path == current) {
        return std::nullopt;
    }
    if (!former) {
        return PageReply(404);
    }
    HttpReply reply;
    reply.AddHeader("Content-Type", "application/json;charset=UTF-8");
    reply.body = JsonObject()
                     .Bool("status", false)
                     .Text("c_url", current.substr(std::string_view("/otn/").size()))
                     .Text("c_name", "CLeftTicketUrl")
                     .Done();
    return reply;
}

HttpReply Service::Serve(const HttpRequest& request, const Route& route) {
    std::optional<CaptchaPicture> picture;
    if (route.endpoint == &Service::CaptchaImage) {
        picture = MakeCaptcha();  // drawn before taking the lock
    }
    std::lock_guard lock(mutex_);
    // Runs before the endpoint, so that it sees seat changes already due and no unpaid order past
    // its deadline.
    Tidy();
    std::vector<std::string> setCookies;
    // The passport keeps no otn session: its requests carry none (the otn cookies' path), and
    // its replies set none.
    Session passportSession;
    // Paths under /passport/ and /sim/ work on the local session, which ends with this call, so
    // nothing an endpoint stores in it lasts until the next request.
    Session& session =
        IsPassportPath(request.path) ? passportSession : SessionFor(request, setCookies);
    // The exchange holds references to the request and the session and is valid only during this
    // call. Its form comes from the query of a GET or the body of a form POST; a POST of another
    // content type yields a form parsed from empty text.
    Exchange exchange{request,
                      FormFields(request.method == "GET" ? std::string_view(request.query)
                                 : IsFormPost(request)   ? std::string_view(request.body)
                                                         : std::string_view()),
                      session,
                      std::move(picture),
                      {}};
    (this->*route.endpoint)(exchange);
    // The cookies were gathered before the exchange and its reply existed, so they are added here.
    for (std::string& cookie : setCookies) {
        exchange.reply.AddHeader("Set-Cookie", std::move(cookie));
    }
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // reply would be copied.
    return std::move(exchange.reply);
}

// Returns the request's session, or begins one and queues its cookie. An id the server does not
// know is never adopted: the client gets a fresh random one. The reference points into sessions_
// and stays valid when others are inserted, but not once this entry is erased.
Session& Service::SessionFor(const HttpRequest& request, std::vector<std::string>& setCookies) {
    const std::string cookies = request.Header("Cookie");
    std::string id = CookieValue(cookies, "JSESSIONID");
    const SysSeconds now = clock_.Now();
    // Idle time is measured on the service clock, so advancing that clock ages sessions. The limit
    // itself counts as too long: with 30 minutes set, a session idle for exactly 30 minutes is
    // dropped.
    if (const auto found = sessions_.find(id);
        found != sessions_.end() && now - found->second.lastActive >= sessionIdleLimit_) {
        sessions_.erase(found);  // idle too long: the session is gone, a new one begins
    }
    if (!sessions_.contains(id)) {
        // Makes room before the insertion, so the new session cannot be among those dropped.
        ForgetIdleSessions();
        id = RandomHex(32, true);
        sessions_[id];
        setCookies.push_back("JSESSIONID=" + id + "; Path=/otn");
    }
    if (CookieValue(cookies, "BIGipServerotn").empty()) {
        setCookies.push_back("BIGipServerotn=" + RandomDigits(10) + ".64545.0000; path=/");
    }
    if (CookieValue(cookies, "route").empty()) {
        setCookies.push_back("route=" + RandomHex(32, false) + "; Path=/");
    }
    Session& session = sessions_[id];
    // The counter orders uses even within the same second, which lastActive cannot do;
    // ForgetIdleSessions ranks by it.
    session.lastUse = ++useCounter_;
    session.lastActive = now;
    return session;
}

// Goes by order of use, not by idle time, and does nothing below the limit. Dropping about half at
// once keeps this full pass rare.
void Service::ForgetIdleSessions() {
    if (sessions_.size() < kMaxSessions) {
        return;
    }
    std::vector<long long> uses;
    for (const auto& [id, session] : sessions_) {
        uses.push_back(session.lastUse);
    }
    // Puts the median in place without a full sort. For uses 3, 1, 4, 2 the element at index 2 is
    // 3, so 1 and 2 go while 3 and 4 stay; the strict comparison keeps the median's own session.
    std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
    const long long median = uses[uses.size() / 2];
    std::erase_if(sessions_, [&](const auto& entry) { return entry.second.lastUse < median; });
}

// Needs mutex_ held. Two clocks are at work: seat changes follow TrainTable::Clock, payment
// deadlines the service clock.
void Service::Tidy() {
    trains_.ApplyDue(TrainTable::Clock::now());
    const SysSeconds now = clock_.Now();
    for (Order& order : orders_) {
        const auto deadline = ServiceClock::ParseDateTime(order.info.loseTime);
        // An order lapses at the very second of its deadline. One whose loseTime cannot be parsed
        // is left as it is. The change of state also ensures that the seat is not returned again
        // on the next pass.
        if (order.info.state == "unpaid" && deadline && *deadline <= now) {
            order.info.state = "expired";
            ReturnSeat(order);
        }
    }
}

// Null when nobody is signed in, and also when the session names a user without an account. The
// pointer leads into accounts_, so use it only under the lock.
Account* Service::SignedIn(Session& session) {
    if (session.userName.empty()) {
        return nullptr;
    }
    const auto found = accounts_.find(session.userName);
    return found == accounts_.end() ? nullptr : &found->second;
}

// A plain lookup: unlike SessionFor it creates nothing, does not count as a use and does not test
// the idle limit, so asking about a session does not prolong it.
const Session* Service::FindSession(std::string_view cookies) const {
    const auto found = sessions_.find(CookieValue(cookies, "JSESSIONID"));
    return found == sessions_.end() ? nullptr : &found->second;
}

void Service::Json(Exchange& exchange, std::string body) {
    exchange.reply.AddHeader("Content-Type", "application/json;charset=UTF-8");
    exchange.reply.body = std::move(body);
}

void Service::Html(Exchange& exchange, std::string body) {
    exchange.reply.AddHeader("Content-Type", "text/html;charset=utf-8");
    exchange.reply.body = std::move(body);
}

void Service::Refuse(Exchange& exchange, const std::string& message) {
    Json(exchange, Envelope(false, "", {message}));
}

// Builds an absolute address from the request's own Host header, so path must begin with a slash.
void Service::Redirect(Exchange& exchange, std::string_view path) {
    exchange.reply.status = 302;
    exchange.reply.AddHeader("Location",
                             "https://" + exchange.request.Header("Host") + std::string(path));
    Html(exchange, "");
}

// Unlike Refuse, the envelope reports success here; the failure is in its data, as submitStatus
// false with the message in errMsg.
void Service::OrderStepFailed(Exchange& exchange, const std::string& message) {
    Json(exchange,
         Envelope(true, JsonObject().Text("errMsg", message).Bool("submitStatus", false).Done(),
                  {}));
}

// Control

void Service::AddAccount(const std::string& userName, const std::string& password,
                         const std::vector<Passenger>& passengers, int hashIterations) {
    PasswordHash hash(password, hashIterations);  // derived before taking the lock
    std::lock_guard lock(mutex_);
    // Adding a name again replaces that account whole, passengers and password included.
    accounts_[userName] = Account{userName, std::move(hash), passengers, 0, std::nullopt};
}

std::vector<int> Service::CaptchaCells(std::string_view cookies) const {
    std::lock_guard lock(mutex_);
    const Session* session = FindSession(cookies);
    return session == nullptr ? std::vector<int>() : session->captchaCells;
}

bool Service::IsSignedIn(std::string_view cookies) const {
    std::lock_guard lock(mutex_);
    const Session* session = FindSession(cookies);
    return session != nullptr && !session->userName.empty();
}

bool Service::EndSession(std::string_view cookies) {
    std::lock_guard lock(mutex_);
    return sessions_.erase(CookieValue(cookies, "JSESSIONID")) > 0;
}

void Service::SetSessionIdleLimit(std::chrono::seconds limit) {
    std::lock_guard lock(mutex_);
    sessionIdleLimit_ = limit;
}

void Service::SetPaymentTime(std::chrono::seconds paymentTime) {
    std::lock_guard lock(mutex_);
    paymentTime_ = paymentTime;
}

// Takes no lock: the clock's offset is loaded atomically and nothing else here is shared.
std::string Service::DateFromToday(int days) const {
    return ServiceClock::DateText(clock_.Today(days));
}

void Service::AddTrain(const std::string& date, const std::string& fromTelecode,
                       const std::string& toTelecode, const TrainSpec& train) {
    const auto day = ServiceClock::ParseDate(date);
    // A date that does not parse is dropped without a word to the caller.
    if (!day) {
        return;
    }
    std::lock_guard lock(mutex_);
    trains_.Add(*day, fromTelecode, toTelecode, train);
}

bool Service::SetSeatCount(const std::string& date, const std::string& trainCode,
                           const std::string& seatType, const std::string& count) {
    const auto day = ServiceClock::ParseDate(date);
    std::lock_guard lock(mutex_);
    // The test of day comes first, so an invalid date gives false and the empty optional is never
    // read.
    return day && trains_.SetCount(*day, trainCode, seatType, count);
}

std::string Service::SeatCount(const std::string& date, const std::string& trainCode,
                               const std::string& seatType) {
    const auto day = ServiceClock::ParseDate(date);
    std::lock_guard lock(mutex_);
    // Applies due changes itself, since no request may have run Tidy lately; that is why this
    // getter is not const. An invalid date, an unknown train and a missing seat type all give an
    // empty string.
    trains_.ApplyDue(TrainTable::Clock::now());
    const Train* train = day ? trains_.Find(*day, trainCode) : nullptr;
    if (train == nullptr) {
        return {};
    }
    const auto found = train->spec.seats.find(seatType);
    return found == train->spec.seats.end() ? std::string() : found->second;
}

void Service::ScheduleSeatChanges(const std::string& date, const std::string& trainCode,
                                  const std::string& seatType, TrainTable::Phases phases,
                                  bool repeat) {
    const auto day = ServiceClock::ParseDate(date);
    if (!day) {
        return;
    }
    std::lock_guard lock(mutex_);
    trains_.Schedule(*day, trainCode, seatType, std::move(phases), repeat,
                     TrainTable::Clock::now());
}

void Service::SetWaitPollsBeforeOrderId(int polls) {
    std::lock_guard lock(mutex_);
    waitPolls_ = std::max(0, polls);
}

// Returns copies, which the caller can read after the lock is released.
std::vector<OrderInfo> Service::Orders(const std::string& userName) const {
    std::lock_guard lock(mutex_);
    std::vector<OrderInfo> found;
    for (const Order& order : orders_) {
        if (order.info.userName == userName) {
            found.push_back(order.info);
        }
    }
    return found;
}

bool Service::PayOrder(const std::string& sequenceNo) {
    std::lock_guard lock(mutex_);
    // Lapses overdue orders first: an order due at 10:30:00 and paid at 10:30:00 is already
    // "expired", and the payment is refused.
    Tidy();
    Order* order = FindOrder(sequenceNo);
    if (order == nullptr || order->info.state != "unpaid") {
        return false;
    }
    order->info.state = "paid";
    return true;
}

}  // namespace lunvex::sim
