// Many workers querying through one client at once, as a grab of many rows does, against a
// loopback HTTPS server that answers each query after 0 or 30 ms: how many new connections 100
// queries open once every worker is under way (a kept connection opens none), and the workers'
// CPU time per query. The 0 ms cases are the anchor for the CPU figure.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/ReplyFixtures.h"
#include "client/TicketClient.h"
#include "net/CookieJar.h"
#include "net/HttpExchange.h"
#include "sim/http/Certificate.h"
#include "sim/http/HttpsServer.h"
#include "support/SmokeRun.h"

namespace lunvex {
namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A remaining-ticket reply of 20 trains, the wanted one among them.
std::string QueryReply() {
    std::vector<std::string> texts;
    for (int i = 0; i < 20; ++i) {
        texts.push_back(fixtures::TrainText({.code = "G" + std::to_string(i + 1),
                                             .secret = std::string(380, 'K') + std::to_string(i)},
                                            i));
    }
    return fixtures::LeftTicketReply(texts);
}

// Answers every request with the query reply after `latencyMs`: the simulator's own HTTPS server
// (one thread per kept-alive connection, idle ones closed after 15 s), with room for every
// worker's connection from this one address. The cases run one after another in one process, so
// the client's pool starts each with the handles of the case before, whose connections went with
// its server; each case warms up before it counts.
class QueryServer {
public:
    explicit QueryServer(int latencyMs)
        : reply_(QueryReply()), server_([this, latencyMs](const sim::HttpRequest&) {
              sim::HttpReply reply;
              reply.body = reply_;
              reply.delayMs = latencyMs;
              return reply;
          }) {
        server_.SetConnectionLimits({.total = 1024, .perAddress = 1024});
        const sim::CertificateFiles& certificate = sim::SharedLoopbackCertificate();
        running_ = server_.Start(0, certificate.certFile, certificate.keyFile);
    }

    bool IsRunning() const { return running_; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(server_.Port()); }

private:
    std::string reply_;
    sim::HttpsServer server_;
    bool running_ = false;
};

enum Phase { kWarming, kMeasuring, kStopping };

struct Tally {
    std::mutex mutex;
    long queries = 0;
    long failures = 0;
    double cpuSeconds = 0;

    void Add(long workerQueries, long workerFailures, double workerCpu) {
        std::lock_guard lock(mutex);
        queries += workerQueries;
        failures += workerFailures;
        cpuSeconds += workerCpu;
    }
};

// Queries back to back; counts only what it does while the phase is kMeasuring.
void Work(TicketClient& client, const std::atomic<int>& phase, Tally& tally) {
    long queries = 0;
    long failures = 0;
    double cpuAtStart = 0;
    bool measuring = false;
    for (;;) {
        const int now = phase.load();
        if (now == kStopping) {
            break;
        }
        if (now == kMeasuring && !measuring) {
            measuring = true;
            cpuAtStart = ThreadCpuSeconds();
        }
        const bool found =
            client
                .QueryTicketsForGrab(
                    {std::chrono::year{2026} / 12 / 31, {"", "VNP"}, {"", "AOH"}, false}, "G7")
                .has_value();
        if (measuring) {
            ++queries;
            failures += found ? 0 : 1;
        }
    }
    tally.Add(queries, failures, measuring ? ThreadCpuSeconds() - cpuAtStart : 0);
}

void BM_ManyWorkersQuerying(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    const int latencyMs = static_cast<int>(state.range(1));
    QueryServer server(latencyMs);
    if (!server.IsRunning()) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    SetTransportOptions({.caFile = sim::SharedLoopbackCertificate().certFile});
    CookieJar jar;
    TicketClient client(server.BaseUrl(), jar);
    const auto warmUp = std::chrono::milliseconds(bench::SizeOr(1000, 100));
    const auto measured = std::chrono::milliseconds(bench::SizeOr(3000, 200));
    for (auto _ : state) {
        std::atomic<int> phase{kWarming};
        Tally tally;
        std::uint64_t opened = 0;
        double seconds = 0;
        {
            std::vector<std::jthread> threads;
            for (int i = 0; i < workers; ++i) {
                threads.emplace_back([&] { Work(client, phase, tally); });
            }
            std::this_thread::sleep_for(warmUp);
            opened = ConnectionsOpened();
            const auto start = Clock::now();
            phase = kMeasuring;
            std::this_thread::sleep_for(measured);
            phase = kStopping;
            opened = ConnectionsOpened() - opened;
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        state.SetIterationTime(seconds);
        if (tally.queries == 0 || tally.failures > 0) {
            state.SkipWithError("queries failed");
        }
        const auto queries = static_cast<double>(std::max(tally.queries, 1L));
        state.counters["queries"] = static_cast<double>(tally.queries);
        state.counters["new_connections_per_100_queries"] =
            100.0 * static_cast<double>(opened) / queries;
        state.counters["cpu_per_query_us"] = tally.cpuSeconds * 1e6 / queries;
        state.counters["cores_used"] = tally.cpuSeconds / seconds;
    }
    SetTransportOptions({});
}
BENCHMARK(BM_ManyWorkersQuerying)
    ->ArgNames({"workers", "latency_ms"})
    ->Args({10, 0})
    ->Args({10, 30})
    ->Args({50, 30})
    ->Args({200, 30})
    ->Args({200, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace lunvex
