// One whole order (steps 1-8, the order number on the first poll) through the client against
// the simulator, next to a whole order placed with raw libcurl on one kept-alive connection (the
// same eight requests with their live values, every order checked). Both run with no added
// latency and with 20 ms added to every reply.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "client/TicketClient.h"
#include "net/CookieJar.h"
#include "net/Encoding.h"
#include "net/HttpExchange.h"
#include "sim/service/Simulator.h"
#include "util/TravelDate.h"

namespace lunvex {
namespace {

using Clock = std::chrono::steady_clock;

// Places whole orders against the simulator and reports the time of each step, beside a replay of
// the same requests through bare curl. Service signs in and holds what an order needs;
// PrepareTrain has to run before each PlaceOrder, because it fills the train record whose fields
// the steps send. The client benchmark does that outside the timing and pays each order before the
// next. The raw benchmark places one order through the client, reads the requests back from the
// simulator's log and sends them again in every pass. A last benchmark times one date conversion
// by itself.
constexpr int StepCount = 8;
// Indexed by the step number given to `step` in PlaceOrder, so the order here has to follow the
// calls there; the names become the counters' names.
const char* const StepNames[StepCount] = {"checkUser",  "submitOrder", "bookingPage",
                                          "checkOrder", "queueCount",  "confirmQueue",
                                          "waitTime",   "orderResult"};
// Only these endpoints get the added latency; the ticket query in PrepareTrain is not among them
// and stays fast.
const char* const PipelinePaths[] = {
    "/otn/login/checkUser",
    "/otn/leftTicket/submitOrderRequest",
    "/otn/confirmPassenger/initDc",
    "/otn/confirmPassenger/checkOrderInfo",
    "/otn/confirmPassenger/getQueueCount",
    "/otn/confirmPassenger/confirmSingleForQueue",
    "/otn/confirmPassenger/queryOrderWaitTime",
    "/otn/confirmPassenger/resultOrderForDcQueue",
};

// What changes from one order to the next.
struct LiveValues {
    std::string secretStr{}, leftTicket{}, trainLocation{};    // the fresh query's
    std::string token{}, leftTicketStr{}, keyCheckIsChange{};  // the booking page's
    std::string orderId{};
};

// A signed-in session with one bookable train and a passenger.
class Service {
public:
    explicit Service(int latencyMs) {
        ok_ = sim_.Start();
        SetTransportOptions({.caFile = sim_.CaFile()});
        client_ = std::make_unique<TicketClient>(sim_.BaseUrl(), jar_);
        sim_.AddAccount("bench", "pw", {{.name = "张三", .sexCode = "M", .idNo = "1101"}});
        date_ = sim_.DateFromToday(2);
        sim_.AddTrain(date_, "VNP", "AOH",
                      {.code = "G1",
                       .departTime = "06:00",
                       .arriveTime = "12:00",
                       .duration = "06:00",
                       .seats = {{"O", "有"}}});
        client_->FetchCaptcha();
        ok_ = ok_ && client_->Login("bench", "pw", sim_.CorrectCaptchaAnswer(jar_.Text()));
        passengers_ = ok_ ? client_->LoadPassengers().value_or(std::vector<PassengerRecord>{})
                          : std::vector<PassengerRecord>{};
        ok_ = ok_ && !passengers_.empty();
        if (latencyMs > 0) {
            for (const char* path : PipelinePaths) {
                sim_.SetFault(path, {.kind = sim::FaultKind::Latency, .delayMs = latencyMs});
            }
        }
    }

    bool Ok() const { return ok_; }
    sim::Simulator& Sim() { return sim_; }

    // A fresh booking key for the next order (not part of the pipeline).
    bool PrepareTrain() {
        ServiceResult<TrainRecord> train =
            client_->QueryTicketsForGrab({*ReadDateText(date_), kFrom, kTo}, "G1");
        if (train) {
            train_ = std::move(*train);
        }
        return train.has_value();
    }

    const TrainRecord& Train() const { return train_; }
    // The last order's values (its order number aside).
    const LiveValues& LastOrderValues() const { return last_; }

    // Steps 1-8; the time of each is added to `stepTime`. Returns the order number when every
    // step succeeded, "" otherwise.
    std::string PlaceOrder(Clock::duration (&stepTime)[StepCount]) {
        const PassengerRecord& p = passengers_[0];
        BookingPageValues page;
        PassengerTexts texts;
        std::string orderId;
        bool allDone = true;
        auto step = [&](int i, auto&& call) {
            const auto start = Clock::now();
            const bool done = call();
            stepTime[i] += Clock::now() - start;
            allDone = allDone && done;
        };
        step(0, [&] { return client_->CheckSession() == SessionState::kSignedIn; });
        step(1, [&] {
            return client_->SubmitOrderRequest({train_.secretStr, *ReadDateText(date_), kFrom, kTo})
                .has_value();
        });
        step(2, [&] {
            page = client_->LoadBookingPage().value_or(BookingPageValues{});
            return !page.leftTicketStr.empty();
        });
        step(3, [&] {
            const ServiceResult<PassengerTexts> checked =
                client_->CheckOrderInfo({"O",
                                         {{TicketType::kAdult, p.passenger_name, p.passenger_type,
                                           p.passenger_id_type_code, p.passenger_id_no}},
                                         page.token});
            texts = checked.value_or(PassengerTexts{});
            return checked.has_value();
        });
        step(4, [&] {
            return client_
                ->GetQueueCount({page.trainDate, train_.trainNo, train_.trainCode, "O", kFrom, kTo,
                                 train_.leftTicket, page.token})
                .has_value();
        });
        step(5, [&] {
            return client_->ConfirmSingleForQueue({texts, page, train_.locationCode, "", {}})
                .has_value();
        });
        step(6, [&] {
            orderId = client_->QueryOrderWaitTime(page.token).value_or("");
            return !orderId.empty();
        });
        step(7, [&] { return client_->ResultOrderForDcQueue(orderId, page.token).has_value(); });
        last_ = {.secretStr = train_.secretStr,
                 .leftTicket = train_.leftTicket,
                 .trainLocation = train_.locationCode,
                 .token = page.token,
                 .leftTicketStr = page.leftTicketStr,
                 .keyCheckIsChange = page.keyCheckIsChange};
        return allDone ? orderId : std::string();
    }

private:
    const Station kFrom{"北京南", "VNP"};
    const Station kTo{"上海虹桥", "AOH"};
    sim::Simulator sim_;
    CookieJar jar_;
    std::unique_ptr<TicketClient> client_;
    std::string date_;
    std::vector<PassengerRecord> passengers_;
    TrainRecord train_;
    LiveValues last_;
    bool ok_ = false;
};

// Each step's mean time in milliseconds, as counters.
void ReportStepTimes(benchmark::State& state, const Clock::duration (&stepTime)[StepCount]) {
    for (int i = 0; i < StepCount; ++i) {
        state.counters[StepNames[i]] = benchmark::Counter(
            std::chrono::duration<double, std::milli>(stepTime[i]).count() /
            static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
    }
}

void ClientPipeline(benchmark::State& state) {
    Service service(static_cast<int>(state.range(0)));
    if (!service.Ok()) {
        state.SkipWithError("simulator or sign-in failed");
        return;
    }
    Clock::duration stepTime[StepCount]{};
    for (auto _ : state) {
        state.PauseTiming();
        const bool prepared = service.PrepareTrain();
        state.ResumeTiming();
        const std::string orderId = service.PlaceOrder(stepTime);
        state.PauseTiming();
        if (!prepared || orderId.empty()) {
            state.SkipWithError("an order step failed");
        }
        service.Sim().PayOrder(orderId);  // so that the next order is not refused
        state.ResumeTiming();
    }
    ReportStepTimes(state, stepTime);
}
BENCHMARK(ClientPipeline)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t Collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

std::string Between(std::string_view text, std::string_view left, std::string_view right) {
    const std::size_t start = text.find(left);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t end = text.find(right, start + left.size());
    return end == std::string_view::npos
               ? std::string()
               : std::string(text.substr(start + left.size(), end - start - left.size()));
}

void ReplaceAll(std::string& text, const std::string& old, const std::string& fresh) {
    if (old.empty() || old == fresh) {
        return;
    }
    for (std::size_t at = text.find(old); at != std::string::npos;
         at = text.find(old, at + fresh.size())) {
        text.replace(at, old.size(), fresh);
    }
}

// A whole order placed with raw libcurl on one kept-alive handle: the client's own eight requests
// of a first order serve as the forms, and every order fills in its own live values (the booking
// key of a fresh query, the page's token and keys, the order number of the wait) the way a
// hand-written client would, then checks that the order went through.
class RawOrder {
public:
    explicit RawOrder(Service& service) : service_(service) {}
    ~RawOrder() {
        for (curl_slist* list : headerLists_) {
            curl_slist_free_all(list);
        }
        if (handle_ != nullptr) {
            curl_easy_cleanup(handle_);
        }
    }
    RawOrder(const RawOrder&) = delete;
    RawOrder& operator=(const RawOrder&) = delete;

    // Places one order through the client and keeps its requests and live values as the forms.
    bool Record() {
        service_.Sim().ClearRequestLog();
        Clock::duration unused[StepCount]{};
        const std::string orderId = service_.PlaceOrder(unused);
        forms_ = service_.Sim().RequestLog();
        service_.Sim().PayOrder(orderId);
        if (orderId.empty() || forms_.size() != StepCount) {
            return false;
        }
        recorded_ = service_.LastOrderValues();
        recorded_.orderId = orderId;
        handle_ = curl_easy_init();
        base_ = service_.Sim().BaseUrl();
        caFile_ = service_.Sim().CaFile();
        for (const sim::LoggedRequest& request : forms_) {
            curl_slist* list = nullptr;
            for (const std::string& line : request.headers) {
                if (!line.starts_with("Host:") && !line.starts_with("Content-Length:")) {
                    list = curl_slist_append(list, line.c_str());
                }
            }
            for (const char* suppressed : {"Accept:", "Expect:"}) {
                list = curl_slist_append(list, suppressed);
            }
            headerLists_.push_back(list);
        }
        return handle_ != nullptr;
    }

    // One order for the train of the last query; the order number when it went through.
    std::string Place(const TrainRecord& train) {
        LiveValues live{.secretStr = train.secretStr,
                        .leftTicket = train.leftTicket,
                        .trainLocation = train.locationCode};
        if (!Send(0).contains(R"(flag":true)") || !Send(1, live).contains(R"(status":true)")) {
            return {};
        }
        const std::string page = Send(2, live);
        live.token = Between(page, "globalRepeatSubmitToken = '", "';");
        live.leftTicketStr = Between(page, "leftTicketStr':'", "','");
        live.keyCheckIsChange = Between(page, "'key_check_isChange':'", "','");
        if (live.token.empty() || !Send(3, live).contains(R"(submitStatus":true)") ||
            !Send(4, live).contains("true") || !Send(5, live).contains(R"(submitStatus":true)")) {
            return {};
        }
        live.orderId = Between(Send(6, live), R"(orderId":")", "\"");
        if (live.orderId.empty() || !Send(7, live).contains(R"(submitStatus":true)")) {
            return {};
        }
        return live.orderId;
    }

private:
    // The form of step `i` with the recorded order's values replaced by this order's.
    std::string Fill(std::string text, const LiveValues& live) const {
        ReplaceAll(text, recorded_.secretStr, live.secretStr);
        ReplaceAll(text, recorded_.token, live.token);
        ReplaceAll(text, UrlEncode(recorded_.leftTicketStr, true, true),
                   UrlEncode(live.leftTicketStr, true, true));
        ReplaceAll(text, "key_check_isChange=" + recorded_.keyCheckIsChange,
                   "key_check_isChange=" + live.keyCheckIsChange);
        ReplaceAll(text, "leftTicket=" + recorded_.leftTicket, "leftTicket=" + live.leftTicket);
        ReplaceAll(text, "train_location=" + recorded_.trainLocation,
                   "train_location=" + live.trainLocation);
        ReplaceAll(text, "orderSequence_no=" + recorded_.orderId,
                   "orderSequence_no=" + live.orderId);
        return text;
    }

    std::string Send(std::size_t i, const LiveValues& live = {}) {
        const sim::LoggedRequest& form = forms_[i];
        const std::string url =
            base_ + form.path + (form.query.empty() ? "" : "?" + Fill(form.query, live));
        const std::string body = Fill(form.body, live);
        curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle_, CURLOPT_CAINFO, caFile_.c_str());
        curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headerLists_[i]);
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &reply_);
        if (form.method == "POST") {
            curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
            curl_easy_setopt(handle_, CURLOPT_COPYPOSTFIELDS, body.c_str());
        } else {
            curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
        }
        reply_.clear();
        const auto start = Clock::now();
        const CURLcode code = curl_easy_perform(handle_);
        stepTime_[i] += Clock::now() - start;
        return code == CURLE_OK ? reply_ : std::string();
    }

public:
    // The time of each step's exchange, added up over the orders placed.
    const Clock::duration (&StepTime() const)[StepCount] { return stepTime_; }

private:
    Service& service_;
    std::vector<sim::LoggedRequest> forms_;
    LiveValues recorded_;
    CURL* handle_ = nullptr;
    std::string base_, caFile_, reply_;
    std::vector<curl_slist*> headerLists_;
    Clock::duration stepTime_[StepCount]{};
};

void RawCurlPipeline(benchmark::State& state) {
    Service service(0);
    RawOrder raw(service);
    if (!service.Ok() || !service.PrepareTrain() || !raw.Record()) {
        state.SkipWithError("simulator, sign-in or the recorded order failed");
        return;
    }
    const int latencyMs = static_cast<int>(state.range(0));
    if (latencyMs > 0) {
        for (const char* path : PipelinePaths) {
            service.Sim().SetFault(path, {.kind = sim::FaultKind::Latency, .delayMs = latencyMs});
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool prepared = service.PrepareTrain();
        state.ResumeTiming();
        const std::string orderId = raw.Place(service.Train());
        state.PauseTiming();
        if (!prepared || orderId.empty()) {
            state.SkipWithError("the raw order did not go through");
        }
        service.Sim().PayOrder(orderId);
        state.ResumeTiming();
    }
    ReportStepTimes(state, raw.StepTime());
}
BENCHMARK(RawCurlPipeline)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the queue-count step spends on the script engine alone.
void MillisToDateText(benchmark::State& state) {
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping a call whose result nobody reads.
        benchmark::DoNotOptimize(TicketClient::MillisToDateText("1515974400000"));
    }
}
BENCHMARK(MillisToDateText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lunvex
