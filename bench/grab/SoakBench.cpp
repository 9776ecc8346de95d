// Soak: 20 grab workers for a long run (30 minutes by default) against the in-process simulator
// with faults coming and going on every endpoint and lost replies after the confirmation and the
// order-number polls. Prints the process's memory (RSS) and open files at the start, every
// minute and at the end, and the number of queries and orders.
//   soak_bench [SECONDS]
#include <dirent.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "grab/FaultSchedule.h"
#include "grab/GrabEngine.h"
#include "grab/GrabObserver.h"
#include "grab/GrabRows.h"
#include "grab/SimulatedService.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 20;

// Counts what the engine reports; keeps nothing else, so it does not grow.
class CountingObserver : public GrabObserver {
public:
    void ShowTryCount(int) override { ++queries; }
    void AppendLogLine(const std::string&) override { ++lines; }
    void SetStartButtonEnabled(bool) override {}
    void ShowRowStatus(int, const std::string&) override {}

    std::atomic<long long> queries{0};
    std::atomic<long long> lines{0};
};

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

int OpenFiles() {
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    closedir(folder);
    return count - 1;  // the folder's own descriptor
}

const sim::Fault kLostReply{.kind = sim::FaultKind::ReplyLost, .oneIn = 3};

void Report(const char* when, double minutes, const CountingObserver& observer, sim::Simulator& sim,
            int liveWorkers) {
    std::printf(
        "%-6s t=%5.1f min  RSS %6ld kB  open files %3d  queries %7lld  orders %5zu  "
        "log lines %5lld  live workers %2d\n",
        when, minutes, ResidentKilobytes(), OpenFiles(), observer.queries.load(),
        sim.Orders(testing::SimulatedService::kUserName).size(), observer.lines.load(),
        liveWorkers);
    std::fflush(stdout);
}

int Soak(std::chrono::seconds duration) {
    testing::SimulatedService service(5000);
    if (!service.SignIn()) {
        std::fputs("soak: sign-in failed\n", stderr);
        return 1;
    }
    GrabListModel list;
    for (int row = 0; row < kWorkers; ++row) {
        // A day each: rows of one passenger's trip on one day would be alternatives of each
        // other, and all but the first to get its order would stop.
        const std::string date = service.sim.DateFromToday(3 + row);
        const std::string code = "G" + std::to_string(row + 1);
        service.sim.AddTrain(date, "VNP", "AOH", {.code = code, .seats = {{"O", "无"}}});
        // Tickets come back now and then, so orders keep being placed all night.
        service.sim.ScheduleSeatCycle(
            date, code, "O",
            {{"无", std::chrono::milliseconds(10000 + 500 * row)}, {"有", 4000ms}});
        testing::RowSpec spec;
        spec.train = code;
        spec.date = date;
        list.AppendRow(testing::MakeRow(spec));
    }
    testing::SetLostReplies(service.sim, kLostReply);
    CountingObserver observer;
    GrabEngine engine(list, *service.service, observer);
    const std::string returnDate = service.sim.DateFromToday(0);
    engine.StartGrabbing(returnDate);

    const auto start = Clock::now();
    auto minutes = [&] { return std::chrono::duration<double>(Clock::now() - start).count() / 60; };
    Report("start", minutes(), observer, service.sim, engine.LiveWorkerCount());
    std::mt19937 random(20261214);
    auto nextReport = start + 1min;
    while (Clock::now() - start < duration) {
        testing::ChangeFaults(service.sim, random, kLostReply);
        testing::PayUnpaidOrders(service.sim);
        service.sim.ClearRequestLog();  // the simulator's own log is not the client's memory
        if (engine.LiveWorkerCount() < kWorkers) {
            // Rows whose order was placed (and paid above) are done; grab them again on purpose,
            // as the user's 重新抢票 does. A row still grabbing is left as it is.
            for (int rowNumber = 1; rowNumber <= kWorkers; ++rowNumber) {
                engine.RegrabRow(rowNumber, returnDate);
            }
        }
        if (Clock::now() >= nextReport) {
            Report("run", minutes(), observer, service.sim, engine.LiveWorkerCount());
            nextReport += 1min;
        }
        std::this_thread::sleep_for(1s);
    }
    Report("end", minutes(), observer, service.sim, engine.LiveWorkerCount());
    engine.StopGrabbing();
    const auto stopped = Clock::now();
    while (engine.LiveWorkerCount() > 0 && Clock::now() - stopped < 90s) {
        std::this_thread::sleep_for(50ms);
    }
    service.sim.ClearFaults();
    Report("stop", minutes(), observer, service.sim, engine.LiveWorkerCount());
    return engine.LiveWorkerCount() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace lunvex

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const long seconds = argc > 1 ? std::atol(argv[1]) : 1800;
    if (seconds <= 0) {
        std::fputs("usage: soak_bench [SECONDS]  (default 1800)\n", stderr);
        return 2;
    }
    return lunvex::Soak(std::chrono::seconds(seconds));
}
