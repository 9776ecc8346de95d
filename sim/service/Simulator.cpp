#include "sim/service/Simulator.h"

#include <algorithm>

#include "sim/http/Certificate.h"
#include "sim/http/HttpsServer.h"
#include "sim/service/Captcha.h"
#include "sim/service/DemoScenario.h"
#include "sim/service/Service.h"

namespace lunvex::sim {
namespace {

constexpr const char* kMovedQueryPath = "/otn/leftTicket/queryT";

}  // namespace

// Start refuses a name that is not listed here, so a new scenario must be added to this list as
// well as to the code that sets it up.
std::vector<std::string> Simulator::Scenarios() {
    return {"", "demo", "query-moved"};
}

class Simulator::Impl {
public:
    explicit Impl(Options options)
        : options_(std::move(options)),
          service_(options_.presaleDays, options_.requestLogLimit),
          server_([this](const HttpRequest& request) { return service_.Handle(request); }) {
        service_.SetSessionIdleLimit(options_.sessionIdleLimit);
        service_.SetPaymentTime(options_.paymentTime);
        service_.SetStockLag(options_.stockLag);
        service_.SetSaleTime(options_.saleTime);
        for (const auto& [telecode, time] : options_.stationSaleTimes) {
            service_.SetStationSaleTime(telecode, time);
        }
        if (options_.scenario == "demo" || options_.scenario == "query-moved") {
            demo_ = LoadDemoScenario(service_);
        }
        if (options_.queryLimit.limit > 0) {
            service_.SetQueryLimit(options_.queryLimit);
        }
        service_.SetStationListForm(options_.stationListForm);
        qrRules_.lifetime = options_.qrCodeLifetime;
        service_.SetQrCodeRules(qrRules_);
        service_.SetPhoneUser(demo_.userName);
    }

    // Stops at the first failing step and undoes nothing, so a query path already moved stays
    // moved when the log file or the port fails. Opening the port last means no request arrives
    // before the paths and the log are set up.
    bool Start() {
        const std::vector<std::string> scenarios = Scenarios();
        if (std::find(scenarios.begin(), scenarios.end(), options_.scenario) == scenarios.end()) {
            return false;
        }
        if (options_.scenario == "query-moved" && !service_.MoveQueryPath(kMovedQueryPath)) {
            return false;
        }
        // Applied after the scenario's move so that an explicit path wins: "query-moved" with a
        // queryPath of "/otn/leftTicket/queryZ" ends at queryZ.
        if (!options_.queryPath.empty() && !service_.MoveQueryPath(options_.queryPath)) {
            return false;
        }
        if (!options_.requestLogFile.empty() && !service_.Log().WriteTo(options_.requestLogFile)) {
            return false;
        }
        // The certificate path is a member because CaFile reports it later; the key path is needed
        // only for starting the server.
        certFile_ = options_.certFile;
        std::string keyFile = options_.keyFile;
        // A certificate works only with its own key, so when either path is missing both are
        // replaced by the shared pair, and a certFile given alone is ignored.
        if (certFile_.empty() || keyFile.empty()) {
            const CertificateFiles& shared = SharedLoopbackCertificate();
            certFile_ = shared.certFile;
            keyFile = shared.keyFile;
        }
        // A certificate path still empty here means the shared pair is unavailable, and the port
        // is then left unopened.
        return !certFile_.empty() && server_.Start(options_.port, certFile_, keyFile);
    }

    Options options_;
    Service service_;
    HttpsServer server_;
    DemoAccount demo_;
    std::string certFile_;
    QrCodeRules qrRules_;
};

Simulator::Simulator() : Simulator(Options{}) {}

Simulator::Simulator(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// Stops the server while the whole Impl still exists. This also runs when Start was never called
// or Stop was called before, so HttpsServer::Stop has to accept both.
Simulator::~Simulator() {
    Stop();
}

bool Simulator::Start() {
    return impl_->Start();
}

void Simulator::Stop() {
    impl_->server_.Stop();
}

int Simulator::Port() const {
    return impl_->server_.Port();
}

// Asks the server for its port at each call, because with Options::port 0 the number is not known
// until Start has bound one.
std::string Simulator::BaseUrl() const {
    return "https://127.0.0.1:" + std::to_string(Port());
}

// Empty until Start reaches its certificate step; afterwards the caller's own file or the shared
// one.
std::string Simulator::CaFile() const {
    return impl_->certFile_;
}

void Simulator::AddAccount(const std::string& userName, const std::string& password,
                           const std::vector<Passenger>& passengers) {
    impl_->service_.AddAccount(userName, password, passengers);
}

std::string Simulator::DemoUserName() const {
    return impl_->demo_.userName;
}

std::string Simulator::DemoPassword() const {
    return impl_->demo_.password;
}

std::vector<int> Simulator::CaptchaCells(std::string_view cookies) const {
    return impl_->service_.CaptchaCells(cookies);
}

// Reads the session's right cells from the service and turns them into picture points with the
// same helper as CaptchaAnswerFor.
std::string Simulator::CorrectCaptchaAnswer(std::string_view cookies) const {
    return CaptchaPointsFor(CaptchaCells(cookies));
}

bool Simulator::IsSignedIn(std::string_view cookies) const {
    return impl_->service_.IsSignedIn(cookies);
}

bool Simulator::EndSession(std::string_view cookies) {
    return impl_->service_.EndSession(cookies);
}

void Simulator::SetSessionIdleLimit(std::chrono::seconds limit) {
    impl_->service_.SetSessionIdleLimit(limit);
}

void Simulator::SetPaymentTime(std::chrono::seconds paymentTime) {
    impl_->service_.SetPaymentTime(paymentTime);
}

// Needs no session, so a test can also build a deliberately wrong answer.
std::string Simulator::CaptchaAnswerFor(const std::vector<int>& cells) {
    return CaptchaPointsFor(cells);
}

std::string Simulator::DateFromToday(int days) const {
    return impl_->service_.DateFromToday(days);
}

bool Simulator::SellBerths(const std::string& date, const std::string& trainCode,
                           const std::string& seatType, SleeperBerth berth) {
    return impl_->service_.SellBerths(date, trainCode, seatType, static_cast<int>(berth));
}

void Simulator::SetPresaleDays(int days) {
    impl_->service_.SetPresaleDays(days);
}

void Simulator::SetSaleTime(std::chrono::minutes afterMidnight) {
    impl_->service_.SetSaleTime(afterMidnight);
}

void Simulator::SetStationSaleTime(const std::string& telecode,
                                   std::chrono::minutes afterMidnight) {
    impl_->service_.SetStationSaleTime(telecode, afterMidnight);
}

std::string Simulator::SaleOpening(const std::string& date, const std::string& telecode) const {
    return impl_->service_.SaleOpening(date, telecode);
}

void Simulator::AdvanceClock(std::chrono::seconds by) {
    impl_->service_.AdvanceClock(by);
}

void Simulator::SetClockOffset(std::chrono::milliseconds offset) {
    impl_->service_.SetClockOffset(offset);
}

void Simulator::AddTrain(const std::string& date, const std::string& fromTelecode,
                         const std::string& toTelecode, const TrainSpec& train) {
    impl_->service_.AddTrain(date, fromTelecode, toTelecode, train);
}

bool Simulator::SetSeatCount(const std::string& date, const std::string& trainCode,
                             const std::string& seatType, const std::string& count) {
    return impl_->service_.SetSeatCount(date, trainCode, seatType, count);
}

std::string Simulator::SeatCount(const std::string& date, const std::string& trainCode,
                                 const std::string& seatType) const {
    return impl_->service_.SeatCount(date, trainCode, seatType);
}

void Simulator::ScheduleSeatChange(const std::string& date, const std::string& trainCode,
                                   const std::string& seatType, const std::string& count,
                                   std::chrono::milliseconds after) {
    // Without repetition the duration in the pair is the delay before the count takes effect, so
    // {"5", 2 s} sets 5 two seconds from now.
    impl_->service_.ScheduleSeatChanges(date, trainCode, seatType, {{count, after}}, false);
}

void Simulator::ScheduleSeatCycle(
    const std::string& date, const std::string& trainCode, const std::string& seatType,
    const std::vector<std::pair<std::string, std::chrono::milliseconds>>& phases) {
    // With repetition the duration is how long the count holds, not a delay.
    impl_->service_.ScheduleSeatChanges(date, trainCode, seatType, phases, true);
}

void Simulator::SetWaitPollsBeforeOrderId(int polls) {
    impl_->service_.SetWaitPollsBeforeOrderId(polls);
}

std::vector<OrderInfo> Simulator::Orders(const std::string& userName) const {
    return impl_->service_.Orders(userName);
}

std::string Simulator::AddCompletedOrder(const std::string& userName,
                                         const CompletedOrderSpec& order) {
    return impl_->service_.AddCompletedOrder(userName, order);
}

bool Simulator::PayOrder(const std::string& sequenceNo) {
    return impl_->service_.PayOrder(sequenceNo);
}

std::string Simulator::AddUnpaidOrder(const std::string& userName,
                                      const CompletedOrderSpec& order) {
    return impl_->service_.AddUnpaidOrder(userName, order);
}

void Simulator::SetFault(const std::string& path, const Fault& fault) {
    impl_->service_.Faults().Set(path, fault);
}

void Simulator::ClearFaults() {
    impl_->service_.Faults().Clear();
}

bool Simulator::MoveQueryPath(const std::string& path) {
    return impl_->service_.MoveQueryPath(path);
}

// The caller gets its own list, so later requests or ClearRequestLog do not change it.
std::vector<LoggedRequest> Simulator::RequestLog() const {
    return impl_->service_.Log().Entries();
}

void Simulator::ClearRequestLog() {
    impl_->service_.Log().Clear();
}

}  // namespace lunvex::sim

namespace lunvex::sim {

// Unlike the constructor, this also passes on a limit of 0, which lets a test lift a limit set
// earlier.
void Simulator::SetQueryLimit(const QueryLimit& limit) {
    impl_->service_.SetQueryLimit(limit);
}

void Simulator::SetStockLag(std::chrono::milliseconds lag) {
    impl_->service_.SetStockLag(lag);
}

void Simulator::PutStation(const std::string& telecode, const std::string& name,
                           const std::string& pinyin, const std::string& initials) {
    impl_->service_.PutStation(telecode, name, pinyin, initials);
}

void Simulator::SetStationListForm(StationListForm form) {
    impl_->service_.SetStationListForm(form);
}

void Simulator::SetStationListInGbk(bool gbk) {
    impl_->service_.SetStationListInGbk(gbk);
}

std::string Simulator::LatestQrCode() const {
    return impl_->service_.LatestQrCode();
}

bool Simulator::ScanQrCode(const std::string& uuid) {
    return impl_->service_.ScanQrCode(uuid);
}

bool Simulator::ConfirmQrCode(const std::string& uuid, const std::string& userName) {
    return impl_->service_.ConfirmQrCode(uuid, userName);
}

void Simulator::ConfirmQrCodesAutomatically(const std::string& userName,
                                            std::chrono::seconds scanAfter,
                                            std::chrono::seconds confirmAfter) {
    QrCodeRules rules = impl_->qrRules_;
    rules.autoUser = userName;
    rules.autoScanAfter = scanAfter;
    rules.autoConfirmAfter = confirmAfter;
    impl_->service_.SetQrCodeRules(rules);
}

std::string Simulator::StationListVersion() const {
    return impl_->service_.StationListVersion();
}

}  // namespace lunvex::sim
