// Taking replies apart and searching stations, without the network.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "client/ReplyFixtures.h"
#include "client/StationList.h"
#include "client/StationTable.h"
#include "client/TicketClient.h"
#include "client/TrainReplies.h"
#include "net/CookieJar.h"
#include "net/Encoding.h"

namespace lunvex {
namespace {

// Times work on data already in memory: reading a whole train list out of a reply, picking one
// wanted train out of the same reply, searching stations, and parsing the station table with its
// index. The table and the 300-train reply are built once, on first use outside the timed loops,
// and shared from then on. The two reply benchmarks convert the text to the local encoding in
// every pass and check what was read, so a reader that finds nothing reports an error instead of a
// good time.
const std::vector<StationRecord>& Stations() {
    static const std::vector<StationRecord> stations = ParseStationTable(StationTable);
    return stations;
}

// 300 trains between stations spread over the whole table, each with a booking key of the
// real service's length.
const std::string& Reply300() {
    static const std::string reply = [] {
        const std::vector<StationRecord>& stations = Stations();
        std::vector<std::string> texts;
        for (int i = 0; i < 300; ++i) {
            // Large steps wrapped by the table's size scatter the pairs over it, the same way in
            // every run. The biggest product, 299 * 104729 + 13 = 31313984, still fits an int.
            const StationRecord& from = stations[(i * 7919) % stations.size()];
            const StationRecord& to = stations[(i * 104729 + 13) % stations.size()];
            // Codes run from G1000 to G1299. The index at the end of the secret makes each key
            // different, 381 to 383 characters long.
            fixtures::TrainSpec spec{.code = "G" + std::to_string(1000 + i),
                                     .fromCode = from.telecode,
                                     .toCode = to.telecode,
                                     .secret = std::string(380, 'K') + std::to_string(i)};
            texts.push_back(fixtures::TrainText(spec, i));
        }
        return fixtures::LeftTicketReply(texts);
    }();
    return reply;
}

// The anchor for the two readers below: a plain JSON parse of the same bytes (Qt's parser, the
// one JSON library the program already links), reaching the 300 texts of the result list.
void BM_QueryReplyPlainJsonParse300(benchmark::State& state) {
    const std::string& body = Reply300();
    for (auto _ : state) {
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(body.data(), qsizetype(body.size())));
        const QJsonArray result = document.object()
                                      .value(QStringLiteral("data"))
                                      .toObject()
                                      .value(QStringLiteral("result"))
                                      .toArray();
        benchmark::DoNotOptimize(result.size());
        if (result.size() != 300) {
            state.SkipWithError("wrong train count");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_QueryReplyPlainJsonParse300)->Unit(benchmark::kMicrosecond);

void BM_QueryTicketsTakeApart300(benchmark::State& state) {
    const StationCodeIndex index(Stations());
    const std::string& body = Reply300();
    for (auto _ : state) {
        std::vector<TrainRecord> trains;
        const std::string reply = Utf8ToLocal(body);
        benchmark::DoNotOptimize(ReadTrainList(reply, index, trains));
        if (trains.size() != 300) {
            state.SkipWithError("wrong train count");
        }
    }
    // Counts the UTF-8 body before conversion, so the rate is in bytes as they would arrive.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_QueryTicketsTakeApart300)->Unit(benchmark::kMicrosecond);

void BM_QueryTicketsForGrab300(benchmark::State& state) {
    const std::string& body = Reply300();
    for (auto _ : state) {
        TrainRecord train;
        const std::string reply = Utf8ToLocal(body);
        // G1299 is the last train in the reply (i = 299), so a reader going from the front has to
        // pass all the others first.
        benchmark::DoNotOptimize(ReadWantedTrain(reply, "G1299", train));
        if (train.trainCode != "G1299") {
            state.SkipWithError("wanted train not found");
        }
    }
}
BENCHMARK(BM_QueryTicketsForGrab300)->Unit(benchmark::kMicrosecond);

void BM_FindStations(benchmark::State& state, const std::string& key, bool byLetters) {
    CookieJar jar;
    const TicketClient client("https://127.0.0.1:1", jar);
    for (auto _ : state) {
        std::vector<Station> matches = client.FindStations(key, byLetters);
        benchmark::DoNotOptimize(matches.data());
    }
}
BENCHMARK_CAPTURE(BM_FindStations, letters_b, std::string("b"), true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindStations, letters_bj, std::string("bj"), true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindStations, name_bei, std::string("北"), false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindStations, name_shanghai, std::string("上海"), false)
    ->Unit(benchmark::kMicrosecond);

void BM_LoadStationList(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<StationRecord> stations = ParseStationTable(StationTable);
        const StationCodeIndex index(stations);
        // One lookup uses the finished index, so that building it cannot be optimized away.
        benchmark::DoNotOptimize(index.Find("VNP"));
    }
}
BENCHMARK(BM_LoadStationList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lunvex

BENCHMARK_MAIN();
