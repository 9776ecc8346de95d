// The cookie merge after every reply and the form-value encoding.
#include <benchmark/benchmark.h>

#include <string>

#include "net/CookieText.h"
#include "net/Encoding.h"

namespace {

// A signed-in jar: session, route and a dozen tokens.
std::string TypicalJar() {
    // About the smallest realistic input: two fixed cookies, then tk0 to tk11 from the loop,
    // joined by "; " as in a Cookie header.
    std::string jar =
        "JSESSIONID=0A1B2C3D4E5F60718293A4B5C6D7E8F9; route=6f50b51faa11b987e576cdb301e545c4";
    for (int i = 0; i < 12; ++i) {
        jar += "; tk" + std::to_string(i) + "=abcdefghijklmnopqrstuvwxyz0123456789";
    }
    return jar;
}

void BM_MergeCookies(benchmark::State& state) {
    const std::string jar = TypicalJar();
    // Only tk3 has a namesake in the jar, so the merge meets one known name and two that are new
    // to it.
    const std::string newCookies =
        "tk3=fresh0123456789; BIGipServerotn=1234567890.64545.0000; uamtk=deleted";
    for (auto _ : state) {
        // Each pass starts from the same jar, whatever the merge does to its argument. The copy is
        // made inside the timed loop, so its cost is part of the figure.
        std::string copy = jar;
        benchmark::DoNotOptimize(lunvex::MergeCookies(copy, newCookies));
    }
}
BENCHMARK(BM_MergeCookies);

void BM_UrlEncodeFormValue(benchmark::State& state) {
    const std::string value = "张三,1,110101199001011234,1_北京西|G101|2016-01-05 07:00 O,0,1,张三";
    for (auto _ : state) {
        benchmark::DoNotOptimize(lunvex::UrlEncode(value, true, true));
    }
    // Throughput counts the unencoded UTF-8 bytes that go in, not the longer text that comes out.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * value.size()));
}
BENCHMARK(BM_UrlEncodeFormValue);

}  // namespace

BENCHMARK_MAIN();
