// Saving the grab list: one whole save (write, flush to disk, rename) of 200 rows; the same save
// without the folder's disk; and the time a change of a kept list of 125,000 rows holds the
// changing (UI) thread, the save itself being made on the saver's thread.
#include <benchmark/benchmark.h>

#include "support/SmokeRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "grab/GrabListFile.h"
#include "grab/GrabRows.h"
#include "util/ProfileSaver.h"

namespace lunvex {
namespace {

std::vector<GrabListRow> Rows(int count) {
    std::vector<GrabListRow> rows;
    for (int i = 0; i < count; ++i) {
        testing::RowSpec spec;
        spec.train = "G" + std::to_string(100 + i);
        rows.push_back(
            {{}, JourneyOf(testing::MakeRow(testing::ForAccountPassenger(spec, i % 3))), {}, {}});
    }
    return rows;
}

void SaveRows(benchmark::State& state, const QString& base) {
    QTemporaryDir home(base + QStringLiteral("/lunvex-bench-XXXXXX"));
    const std::string folder = home.filePath(QStringLiteral("lunvex")).toStdString();
    const std::vector<GrabListRow> rows = Rows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!SaveGrabList(folder, rows)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The folder the tests' temporary files use (the user's disk on most machines).
void BM_SaveGrabList(benchmark::State& state) {
    SaveRows(state, QDir::tempPath());
}
BENCHMARK(BM_SaveGrabList)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// A memory-backed folder: the cost of the text and the rename, without the disk's flush.
void BM_SaveGrabListInMemory(benchmark::State& state) {
    SaveRows(state, QStringLiteral("/dev/shm"));
}
BENCHMARK(BM_SaveGrabListInMemory)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// One append to a kept list of `range(0)` rows: what the changing thread pays. The saves it asks
// for are made meanwhile on the saver's thread; each iteration waits for them outside the timing.
void BM_ChangeOfAKeptList(benchmark::State& state) {
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/lunvex-bench-XXXXXX"));
    GrabListModel list;
    for (const GrabListRow& row : Rows(static_cast<int>(state.range(0)))) {
        list.AppendJourney(row.journey, row.state);
    }
    KeepGrabListSaved(list, home.filePath(QStringLiteral("lunvex")).toStdString(),
                      [](const std::string&) {});
    const GrabJourney journey = Rows(1).front().journey;
    for (auto _ : state) {
        list.AppendJourney(journey);
        state.PauseTiming();
        WaitForProfileSaves(std::chrono::minutes(1));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChangeOfAKeptList)
    ->Arg(bench::SizeOr(125000, 1000))
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lunvex
