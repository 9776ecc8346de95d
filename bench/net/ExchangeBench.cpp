// One exchange against a loopback HTTPS server: HttpExchange next to raw libcurl on a single
// kept-alive handle, in the same run.
#include <benchmark/benchmark.h>

#include <curl/curl.h>
#include "support/SmokeRun.h"

#include <string>

#include "net/CookieJar.h"
#include "net/HeaderBlocks.h"
#include "net/HttpExchange.h"
#include "net/LoopbackServer.h"

namespace {

using lunvex::testing::LoopbackServer;

// The expected reply, 512 bytes. Every benchmark here compares the whole body with it, so a short
// or wrong reply stops the run instead of giving a fast figure.
const std::string kReplyBody(512, 'r');

LoopbackServer& Server() {
    // Built on the first call and shared by all benchmarks, so its start-up cost falls outside the
    // timed loops. It is never deleted, which means no destructor runs during static destruction
    // at exit.
    static LoopbackServer* server = [] {
        auto* started = new LoopbackServer();
        started->On("/ping", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kReplyBody, "text/plain");
        });
        return started;
    }();
    return *server;
}

size_t Collect(char* data, size_t size, size_t count, void* target) {
    // libcurl may deliver one reply in several pieces, so each is appended to the body.
    static_cast<std::string*>(target)->append(data, size * count);
    // libcurl treats a returned count other than the one it passed in as a write error and aborts
    // the transfer.
    return size * count;
}

void BM_RawCurlKeptAliveHandle(benchmark::State& state) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string url = Server().Url("/ping");
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers,
                                "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    // A header name with nothing after the colon tells libcurl to leave out the Accept header it
    // would otherwise add by itself.
    headers = curl_slist_append(headers, "Accept:");
    std::string body;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CAINFO, LoopbackServer::CaFile().c_str());
    // libcurl keeps only the pointer to this list, so the list has to live until the last transfer
    // is done. That is why it is freed after the loop.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    // The same handle serves each pass, so libcurl can reuse its open connection and the TLS
    // handshake need not be repeated.
    for (auto _ : state) {
        // Collect only appends. Without this, the second pass would hold two replies and fail the
        // comparison.
        body.clear();
        if (curl_easy_perform(handle) != CURLE_OK || body != kReplyBody) {
            state.SkipWithError("raw exchange failed");
            break;
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
}

void BM_HttpExchange(benchmark::State& state) {
    lunvex::SetTransportOptions({LoopbackServer::CaFile(), 30000, 30000});
    const std::string url = Server().Url("/ping");
    for (auto _ : state) {
        // The comparison checks the result and also uses it, so the exchange can't be dropped as
        // unused work. It is timed here just as in the raw loop, which keeps the two figures
        // comparable.
        if (lunvex::HttpExchange({.url = url}).body != kReplyBody) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
}

void BM_HttpExchangeWithJar(benchmark::State& state) {
    lunvex::SetTransportOptions({LoopbackServer::CaFile(), 30000, 30000});
    const std::string url = Server().Url("/ping");
    // The jar lives across all passes. Everything else matches BM_HttpExchange, so the difference
    // between the two figures is what the jar costs.
    lunvex::CookieJar jar("JSESSIONID=0A1B2C3D4E5F; route=6f50b51f; tk=abcdefghijklmnop");
    for (auto _ : state) {
        if (lunvex::HttpExchange({.url = url}, &jar).body != kReplyBody) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
}

// Alternating, repeated: the figures are compared as medians of the same run.
BENCHMARK(BM_RawCurlKeptAliveHandle)
    ->Repetitions(lunvex::bench::RepetitionsOr(5))
    ->ReportAggregatesOnly(true)
    ->MinTime(lunvex::bench::MinTimeOr(0.5));
BENCHMARK(BM_HttpExchange)
    ->Repetitions(lunvex::bench::RepetitionsOr(5))
    ->ReportAggregatesOnly(true)
    ->MinTime(lunvex::bench::MinTimeOr(0.5));
BENCHMARK(BM_HttpExchangeWithJar)
    ->Repetitions(lunvex::bench::RepetitionsOr(5))
    ->ReportAggregatesOnly(true)
    ->MinTime(lunvex::bench::MinTimeOr(0.5));

}  // namespace

BENCHMARK_MAIN();
