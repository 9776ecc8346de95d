// Saving the grab list: one whole save (write, flush to disk, rename) of 200 rows, the time a
// change of the list holds the UI thread; and the same save without the folder's disk.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "grab/GrabListFile.h"
#include "grab/GrabRows.h"

namespace lunvex {
namespace {

std::vector<GrabListRow> Rows(int count) {
    std::vector<GrabListRow> rows;
    for (int i = 0; i < count; ++i) {
        testing::RowSpec spec;
        spec.train = "G" + std::to_string(100 + i);
        rows.push_back({testing::MakeRow(testing::ForAccountPassenger(spec, i % 3)), {}});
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

}  // namespace
}  // namespace lunvex
