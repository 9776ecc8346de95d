// Kept-alive remaining-ticket queries against the simulator on loopback, one connection per
// client thread; the reply lists 20 trains.
#include <benchmark/benchmark.h>

#include <curl/curl.h>
#include "support/SmokeRun.h"

#include <cstdio>
#include <memory>
#include <string>

#include "sim/service/Simulator.h"

namespace {

using lunvex::sim::Simulator;

Simulator& SharedSimulator() {
    // Client threads may arrive here together. The initialization of a local static runs once
    // while the others wait, so they all get the same started simulator with its trains already
    // added.
    static const std::unique_ptr<Simulator> simulator = [] {
        auto sim = std::make_unique<Simulator>(Simulator::Options{.requestLogLimit = 1000});
        if (!sim->Start()) {
            std::fprintf(stderr, "simulator did not start\n");
            std::abort();
        }
        for (int i = 0; i < 20; ++i) {
            char time[8];
            // Departures are half an hour apart: i = 0 gives 06:00, i = 1 gives 06:30 and i = 19
            // gives 15:30. Five characters and the terminator fit in the buffer.
            std::snprintf(time, sizeof time, "%02d:%02d", 6 + i / 2, (i % 2) * 30);
            // The day offset must match the one in the query URL below, or the trains would be
            // listed under another date than the one asked for.
            sim->AddTrain(sim->DateFromToday(3), "VNP", "AOH",
                          {.code = "G" + std::to_string(100 + i),
                           .departTime = time,
                           .arriveTime = "23:00",
                           .duration = "05:00",
                           .seats = {{"9", "3"}, {"M", "有"}, {"O", "有"}, {"W", "无"}}});
        }
        return sim;
    }();
    return *simulator;
}

// Adds up the size of the body without storing it, so the client's own work stays small next to
// the exchange.
size_t Discard(char*, size_t size, size_t count, void* bytes) {
    *static_cast<size_t*>(bytes) += size * count;
    return size * count;
}

void KeptAliveQueries(benchmark::State& state) {
    Simulator& sim = SharedSimulator();
    const std::string url =
        sim.BaseUrl() + "/otn/leftTicket/query?leftTicketDTO.train_date=" + sim.DateFromToday(3) +
        "&leftTicketDTO.from_station=BJP&leftTicketDTO.to_station=SHH"
        "&purpose_codes=ADULT";
    const std::string caFile = sim.CaFile();
    CURL* curl = curl_easy_init();
    size_t bytes = 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bytes);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // keep the session the first reply sets
    for (auto _ : state) {
        long status = 0;
        if (curl_easy_perform(curl) != CURLE_OK ||
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) {
            state.SkipWithError("query failed");
            break;
        }
    }
    curl_easy_cleanup(curl);
    state.SetItemsProcessed(state.iterations());
    state.counters["reply_bytes"] =
        benchmark::Counter(static_cast<double>(bytes) / std::max<int64_t>(1, state.iterations()),
                           benchmark::Counter::kAvgThreads);
}
BENCHMARK(KeptAliveQueries)
    ->UseRealTime()
    ->ThreadRange(1, 4)
    ->MinTime(lunvex::bench::MinTimeOr(2.0));

}  // namespace

BENCHMARK_MAIN();
