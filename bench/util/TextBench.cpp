// Marker search over a reply of the size the ticket query returns.
#include <benchmark/benchmark.h>

#include <string>

#include "util/TextOps.h"

namespace {

// About 200 KB of JSON-like records; the sought value sits at the end.
std::string LargeReply() {
    std::string reply = "{\"data\":{\"result\":[";
    while (reply.size() < 200 * 1024) {
        reply +=
            "\"Gx|预订|240000G1010C|G101|VNP|AOH|07:00|12:28|05:28|Y|x|20160105|3|P2|01|11|1|0|"
            "||||||||||有|有|9|O0M090|OM9|0\",";
    }
    reply += "\"end\"],\"flag\":\"1\",\"msg\":\"ok\"}}";
    return reply;
}

void BM_TextBetweenLargeReply(benchmark::State& state) {
    const std::string reply = LargeReply();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lunvex::TextBetween(reply, "\"msg#引号:#引号", "#引号"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_TextBetweenLargeReply);

void BM_TextBetweenIgnoreCaseLargeReply(benchmark::State& state) {
    const std::string reply = LargeReply();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lunvex::TextBetween(reply, "\"MSG\":\"", "\"", 0, true));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_TextBetweenIgnoreCaseLargeReply);

}  // namespace

BENCHMARK_MAIN();
