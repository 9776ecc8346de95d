// One whole order (steps 1-8, the order number on the first poll) through the client against
// the simulator, next to the same eight requests sent with raw libcurl on one kept-alive
// connection. Both run with no added latency and with 20 ms added to every reply.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <memory>

#include "client/TicketClient.h"
#include "net/CookieJar.h"
#include "net/HttpExchange.h"
#include "sim/service/Simulator.h"

namespace lunvex {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int StepCount = 8;
const char* const StepNames[StepCount] = {"checkUser",  "submitOrder", "bookingPage",
                                          "checkOrder", "queueCount",  "confirmQueue",
                                          "waitTime",   "orderResult"};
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
        ok_ = ok_ && client_->Login("bench", "pw", sim_.CorrectCaptchaAnswer(jar_.Text())) &&
              client_->LoadPassengers(passengers_) == "成功" && !passengers_.empty();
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
        ServiceResult<TrainRecord> train = client_->QueryTicketsForGrab({date_, kFrom, kTo}, "G1");
        if (train) {
            train_ = std::move(*train);
        }
        return train.has_value();
    }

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
            return client_->SubmitOrderRequest({train_.secretStr, date_, kFrom, kTo}).has_value();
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
    bool ok_ = false;
};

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
    for (int i = 0; i < StepCount; ++i) {
        state.counters[StepNames[i]] =
            benchmark::Counter(std::chrono::duration<double, std::milli>(stepTime[i]).count() /
                               static_cast<double>(state.iterations()));
    }
}
BENCHMARK(ClientPipeline)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t Discard(char*, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(static_cast<std::size_t>(size * count), ' ');
    return size * count;
}

// The eight requests of one pipeline as the client sent them, replayed on one curl handle.
void RawCurlPipeline(benchmark::State& state) {
    Service service(0);
    if (!service.Ok() || !service.PrepareTrain()) {
        state.SkipWithError("simulator or sign-in failed");
        return;
    }
    service.Sim().ClearRequestLog();
    Clock::duration unused[StepCount]{};
    service.Sim().PayOrder(service.PlaceOrder(unused));
    const std::vector<sim::LoggedRequest> requests = service.Sim().RequestLog();
    if (requests.size() != StepCount) {
        state.SkipWithError("the pipeline did not send eight requests");
        return;
    }
    const int latencyMs = static_cast<int>(state.range(0));
    if (latencyMs > 0) {
        for (const char* path : PipelinePaths) {
            service.Sim().SetFault(path, {.kind = sim::FaultKind::Latency, .delayMs = latencyMs});
        }
    }
    CURL* handle = curl_easy_init();
    const std::string base = service.Sim().BaseUrl();
    const std::string caFile = service.Sim().CaFile();
    std::vector<curl_slist*> headerLists;
    for (const sim::LoggedRequest& request : requests) {
        curl_slist* list = nullptr;
        for (const std::string& line : request.headers) {
            if (!line.starts_with("Host:") && !line.starts_with("Content-Length:")) {
                list = curl_slist_append(list, line.c_str());
            }
        }
        for (const char* suppressed : {"Accept:", "Expect:"}) {
            list = curl_slist_append(list, suppressed);
        }
        headerLists.push_back(list);
    }
    std::string body;
    for (auto _ : state) {
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const sim::LoggedRequest& request = requests[i];
            const std::string url =
                base + request.path + (request.query.empty() ? "" : "?" + request.query);
            curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
            curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
            curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerLists[i]);
            curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Discard);
            curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
            if (request.method == "POST") {
                curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE,
                                 static_cast<long>(request.body.size()));
                curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.c_str());
            } else {
                curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
            }
            body.clear();
            if (curl_easy_perform(handle) != CURLE_OK) {
                state.SkipWithError("raw request failed");
            }
        }
    }
    for (curl_slist* list : headerLists) {
        curl_slist_free_all(list);
    }
    curl_easy_cleanup(handle);
}
BENCHMARK(RawCurlPipeline)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the queue-count step spends on the script engine alone.
void MillisToDateText(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(TicketClient::MillisToDateText("1515974400000"));
    }
}
BENCHMARK(MillisToDateText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lunvex
