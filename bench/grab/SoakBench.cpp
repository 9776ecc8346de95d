// Soak: 20 grab workers for a long run (30 minutes by default) against the simulator, run in a
// process of its own, with faults coming and going on every endpoint and lost replies after the
// confirmation and the order-number polls. Prints the process's memory (RSS, and the heap in use),
// threads and open files at the start, every minute and at the end, and the number of queries and
// orders.
//   soak_bench [SECONDS]
#include <dirent.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <thread>

#include "grab/FaultSchedule.h"
#include "grab/GrabEngine.h"
#include "grab/GrabObserver.h"
#include "grab/GrabRows.h"
#include "grab/SimulatedService.h"
#include "net/CookieJar.h"
#include "net/HttpExchange.h"
#include "util/AllocatorArenas.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 20;

// Counts what the engine reports; keeps nothing else, so it does not grow.
class CountingObserver : public GrabObserver {
public:
    // Every event the page would write a line for counts as a line.
    void OnGrabEvent(const GrabEvent& event) override {
        if (std::holds_alternative<TryCounted>(event)) {
            ++queries;
        } else if (!std::holds_alternative<OrderNoticed>(event)) {
            ++lines;
        }
    }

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

// Bytes the allocator has handed out and not had back, across all arenas: the memory the program
// holds, as opposed to RSS, which also counts pages the allocator keeps for reuse.
long HeapInUseKilobytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

int CountEntries(const char* folderName) {
    DIR* folder = opendir(folderName);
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
    return count;
}

int OpenFiles() {
    return CountEntries("/proc/self/fd") - 1;  // the folder's own descriptor
}

const sim::Fault kLostReply{.kind = sim::FaultKind::ReplyLost, .oneIn = 3};
constexpr const char* kPassword = "pw-grabber";

// Written by the simulator's process, read by the client's.
struct SharedFigures {
    std::atomic<long> orders{0};
    std::atomic<bool> stop{false};
};

std::string ReadLine(std::FILE* from) {
    std::string line;
    for (int c = std::fgetc(from); c != EOF && c != '\n'; c = std::fgetc(from)) {
        line.push_back(static_cast<char>(c));
    }
    return line;
}

void WriteLine(std::FILE* to, const std::string& line) {
    std::fputs((line + "\n").c_str(), to);
    std::fflush(to);
}

// The simulator's side, in a process of its own so that the figures are the client's alone: sets
// up the account and the trains, hands the client what it needs, answers the captcha, then keeps
// changing faults and paying orders until told to stop (or the client's process is gone).
int ServeSimulator(std::FILE* toClient, std::FILE* fromClient, SharedFigures& figures) {
    sim::Simulator sim;
    if (!sim.Start()) {
        return 1;
    }
    sim.AddAccount(testing::SimulatedService::kUserName, kPassword,
                   {testing::kZhangSan, testing::kLiSi, testing::kWangWu});
    WriteLine(toClient, sim.BaseUrl());
    WriteLine(toClient, sim.CaFile());
    for (int row = 0; row < kWorkers; ++row) {
        // A day each: rows of one passenger's trip on one day would be alternatives of each
        // other, and all but the first to get its order would stop.
        const std::string date = sim.DateFromToday(3 + row);
        const std::string code = "G" + std::to_string(row + 1);
        sim.AddTrain(date, "VNP", "AOH", {.code = code, .seats = {{"O", "无"}}});
        // Tickets come back now and then, so orders keep being placed all night.
        sim.ScheduleSeatCycle(
            date, code, "O",
            {{"无", std::chrono::milliseconds(10000 + 500 * row)}, {"有", 4000ms}});
        WriteLine(toClient, date);
    }
    WriteLine(toClient, sim.CorrectCaptchaAnswer(ReadLine(fromClient)));
    testing::SetLostReplies(sim, kLostReply);
    std::mt19937 random(20261214);
    const pid_t client = getppid();
    while (!figures.stop && getppid() == client) {
        testing::ChangeFaults(sim, random, kLostReply);
        testing::PayUnpaidOrders(sim);
        sim.ClearRequestLog();
        figures.orders = static_cast<long>(sim.Orders(testing::SimulatedService::kUserName).size());
        std::this_thread::sleep_for(1s);
    }
    sim.ClearFaults();
    return 0;
}

void Report(const char* when, double minutes, const CountingObserver& observer,
            const SharedFigures& figures, int liveWorkers) {
    std::printf(
        "%-6s t=%5.1f min  RSS %6ld kB  heap %6ld kB  threads %3d  open files %3d  "
        "queries %7lld  orders %5ld  log lines %5lld  live workers %2d\n",
        when, minutes, ResidentKilobytes(), HeapInUseKilobytes(), CountEntries("/proc/self/task"),
        OpenFiles(), observer.queries.load(), figures.orders.load(), observer.lines.load(),
        liveWorkers);
    std::fflush(stdout);
}

// The client's side: signs in, grabs 20 rows for the given time, grabbing rows again once their
// order is placed (and paid by the simulator's side), as the user's 重新抢票 does.
int Soak(std::chrono::seconds duration, std::FILE* fromSimulator, std::FILE* toSimulator,
         SharedFigures& figures) {
    const std::string baseUrl = ReadLine(fromSimulator);
    SetTransportOptions(
        {.caFile = ReadLine(fromSimulator), .connectTimeoutMs = 5000, .stallTimeoutMs = 5000});
    GrabListModel list;
    for (int row = 0; row < kWorkers; ++row) {
        testing::RowSpec spec;
        spec.train = "G" + std::to_string(row + 1);
        spec.date = ReadLine(fromSimulator);
        list.AppendRow(testing::MakeRow(spec));
    }
    CookieJar jar;
    TicketClient client(baseUrl, jar);
    if (client.FetchCaptcha().empty()) {
        std::fputs("soak: no captcha\n", stderr);
        return 1;
    }
    WriteLine(toSimulator, jar.Text());
    if (!client.Login(testing::SimulatedService::kUserName, kPassword, ReadLine(fromSimulator))) {
        std::fputs("soak: sign-in failed\n", stderr);
        return 1;
    }
    CountingObserver observer;
    GrabEngine engine(list, client, observer);
    engine.StartGrabbing();

    const auto start = Clock::now();
    auto minutes = [&] { return std::chrono::duration<double>(Clock::now() - start).count() / 60; };
    Report("start", minutes(), observer, figures, engine.LiveWorkerCount());
    auto nextReport = start + 1min;
    while (Clock::now() - start < duration) {
        if (engine.LiveWorkerCount() < kWorkers) {
            // A row still grabbing is left as it is.
            for (const GrabListRow& row : list.Rows()) {
                engine.RegrabRow(row.id);
            }
        }
        if (Clock::now() >= nextReport) {
            Report("run", minutes(), observer, figures, engine.LiveWorkerCount());
            nextReport += 1min;
        }
        std::this_thread::sleep_for(1s);
    }
    Report("end", minutes(), observer, figures, engine.LiveWorkerCount());
    engine.StopGrabbing();
    const auto stopped = Clock::now();
    while (engine.LiveWorkerCount() > 0 && Clock::now() - stopped < 90s) {
        std::this_thread::sleep_for(50ms);
    }
    Report("stop", minutes(), observer, figures, engine.LiveWorkerCount());
    return engine.LiveWorkerCount() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace lunvex

int main(int argc, char** argv) {
    const long seconds = argc > 1 ? std::atol(argv[1]) : 1800;
    if (seconds <= 0) {
        std::fputs("usage: soak_bench [SECONDS]  (default 1800)\n", stderr);
        return 2;
    }
    // Split before any thread exists: the simulator's process, then the client's.
    void* shared = mmap(nullptr, sizeof(lunvex::SharedFigures), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    int toClient[2];
    int toSimulator[2];
    if (shared == MAP_FAILED || pipe(toClient) != 0 || pipe(toSimulator) != 0) {
        std::perror("soak");
        return 1;
    }
    auto* figures = new (shared) lunvex::SharedFigures;
    const pid_t simulator = fork();
    if (simulator == 0) {
        std::_Exit(lunvex::ServeSimulator(fdopen(toClient[1], "w"), fdopen(toSimulator[0], "r"),
                                          *figures));
    }
    lunvex::UseTwoAllocatorArenas();  // as lunvex's main does, before any thread
    QCoreApplication app(argc, argv);
    const int result = lunvex::Soak(std::chrono::seconds(seconds), fdopen(toClient[0], "r"),
                                    fdopen(toSimulator[1], "w"), *figures);
    figures->stop = true;
    int status = 0;
    waitpid(simulator, &status, 0);
    return result;
}
