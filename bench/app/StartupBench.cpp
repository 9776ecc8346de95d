// From a process's start to its first window on screen: the demo's start (its service with the
// loopback certificate, the process's state and the main window with the demo account, the steps
// lunvex's main takes for --demo) next to a plain Qt window, each in a fresh process, in turns.
// The span ends when the window has been exposed and drawn, the demo service serving; what main
// leaves until after the first paint (the station list's refresh) is left out, as it is there.
//   app_startup_bench [RUNS]   (default 10 of each)
// The figure is the ratio of the medians; the children run on the offscreen platform, with one
// full HD screen, unless another platform is set, with their settings and caches in a temporary
// folder. (The offscreen platform's own screen is 800x600, smaller than the main window's design:
// the window would be fitted to it and scroll, as it does on no desktop of today.) Each child also
// tells when it ended each of its steps (main reached, the application object made, the fonts read,
// ...), and the medians of those are printed too: where the time goes.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/DemoAccount.h"
#include "app/DemoService.h"
#include "app/ProfileOwner.h"
#include "app/ProfileStartup.h"
#include "app/SessionBusProbe.h"
#include "away/ClientOrderList.h"
#include "client/PaymentDetails.h"
#include "client/StationListCache.h"
#include "grab/GrabSettingsFile.h"
#include "net/HttpExchange.h"
#include "ui/AppState.h"
#include "ui/FirstPaint.h"
#include "ui/FormFonts.h"
#include "ui/KeychainSecretStore.h"
#include "ui/MainWindow.h"
#include "ui/QtTranslations.h"
#include "util/AllocatorArenas.h"
#include "util/ProfileStore.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kShown = "shown";
// The parent's steady clock when it spawned the child, in nanoseconds, in the child's
// environment: the steady clock is the system's monotonic clock, the same in both processes.
constexpr const char* kSpawnedAtVariable = "LUNVEX_STARTUP_BENCH_SPAWNED_NS";
constexpr std::string_view kStepPrefix = "step ";

std::int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// The child's steps, as lines for the parent, written out with the report.
std::string stepLines;

void EndOfStep(const char* name) {
    static const char* spawnedAt = std::getenv(kSpawnedAtVariable);
    if (spawnedAt == nullptr) {
        return;
    }
    const double ms = static_cast<double>(SteadyNanoseconds() - std::atoll(spawnedAt)) / 1e6;
    char line[96];
    std::snprintf(line, sizeof line, "%s%s %.2f\n", kStepPrefix.data(), name, ms);
    stepLines += line;
}

[[noreturn]] void ReportShown() {
    EndOfStep("painted");
    std::fputs(stepLines.c_str(), stdout);
    std::fputs(kShown, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    std::quick_exit(0);
}

// Runs the event loop until the window is on screen and drawn, then says so on standard output
// and ends. The report is work left until after the first paint, as main's own is, and asked for
// after it: watches of the first paint run in the order opposite to the one they were asked in,
// so the report comes once that frame has been drawn and flushed, before what main leaves until
// then.
[[noreturn]] void ReportWhenExposed(QWidget& window) {
    constexpr std::chrono::seconds kLongest{20};
    const auto deadline = Clock::now() + kLongest;
    lunvex::RunAfterFirstPaint(
        window,
        [&window] {
            if (window.windowHandle() != nullptr && window.windowHandle()->isExposed()) {
                ReportShown();
            }
        },
        kLongest);
    while (Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::fputs("the window never came on screen\n", stderr);
    std::quick_exit(1);
}

[[noreturn]] void PlainWindow(int argc, char** argv) {
    EndOfStep("main");
    QApplication app(argc, argv);
    EndOfStep("application");
    QWidget window;
    window.resize(800, 600);
    window.show();
    EndOfStep("shown");
    ReportWhenExposed(window);
}

lunvex::ProfileOwner* profileOwner = nullptr;

[[noreturn]] void FailToStartTheDemo() {
    std::fputs("the demo service could not be started\n", stderr);
    std::quick_exit(1);
}

// lunvex's main for --demo, from the application object to the window shown.
[[noreturn]] void DemoWindow(int argc, char** argv) {
    EndOfStep("main");
    lunvex::UseTwoAllocatorArenas();
    auto demo = std::make_unique<lunvex::DemoService>();
    demo->PrepareStart();
    lunvex::LeaveOutAHangingSessionBus(std::chrono::seconds(3));
    QApplication app(argc, argv);
    EndOfStep("application");
    lunvex::InstallCjkFallbackFont();
    EndOfStep("fonts");
    lunvex::InstallQtChineseTranslations();
    // As in main: the demo's profile is claimed, and cleaned of stale temporaries, first.
    const std::string profileFolder = lunvex::ProfileFolder(true);
    profileOwner = new lunvex::ProfileOwner(profileFolder);
    const lunvex::ProfileOwner::Claim claim = lunvex::TakeProfileAndTell(*profileOwner);
    if (claim != lunvex::ProfileOwner::Claim::Owned &&
        claim != lunvex::ProfileOwner::Claim::NoLock) {
        std::fputs("the demo's profile is held by another process\n", stderr);
        std::quick_exit(1);
    }
    std::at_quick_exit([] { profileOwner->Release(); });
    lunvex::ProfileStore(profileFolder).RemoveStaleTemporaries(std::chrono::minutes(1));
    if (!demo->StartInBackground()) {
        FailToStartTheDemo();
    }
    EndOfStep("profile");
    auto* state = new lunvex::AppState(demo->BaseUrl(), true);
    state->profileFolder = profileFolder;
    const std::string stationFolder =
        (QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/lunvex-demo")
            .toStdString();
    state->client.UseKeptStationTable(stationFolder);
    state->secrets = std::make_shared<lunvex::KeychainSecretStore>();
    state->away = std::make_shared<lunvex::AwayNotifier>(
        lunvex::UnfinishedOrderQuery(state->client),
        lunvex::UnfinishedOrderPageUrl(state->client.BaseUrl()));
    EndOfStep("state");
    auto* window = lunvex::OpenMainWindow(*state);
    EndOfStep("window built");
    // As in main: the service has started, and is trusted, before the window is shown.
    if (!demo->WaitUntilStarted()) {
        FailToStartTheDemo();
    }
    EndOfStep("service waited for");
    lunvex::ShowDemoAccount(*window, *demo);
    lunvex::TransportOptions transport = lunvex::GetTransportOptions();
    transport.caFile = demo->CaFile();
    transport.environmentProxy = false;
    lunvex::SetTransportOptions(transport);
    window->show();
    EndOfStep("shown");
    // As in main: the refresh starts once the window is drawn, and is left running until the
    // process ends.
    lunvex::RunAfterFirstPaint(*window, [&client = state->client, stationFolder] {
        new std::jthread(
            [&client, stationFolder] { lunvex::RefreshStationsInUse(client, stationFolder); });
    });
    demo.release();  // ended with the process, as in main
    ReportWhenExposed(*window);
}

struct Step {
    std::string name;
    double ms = 0;  // from the spawn to the step's end
};

struct ChildRun {
    double ms = -1;  // from the spawn to the "shown" line; negative on failure
    std::vector<Step> steps;
};

// A line of the child's before "shown": a step, or nothing.
void ReadStep(const std::string& line, std::vector<Step>& steps) {
    if (!line.starts_with(kStepPrefix)) {
        return;
    }
    const std::size_t lastSpace = line.rfind(' ');
    if (lastSpace <= kStepPrefix.size()) {
        return;
    }
    steps.push_back({line.substr(kStepPrefix.size(), lastSpace - kStepPrefix.size()),
                     std::atof(line.c_str() + lastSpace + 1)});
}

// Spawns `self --child kind` and reads its lines up to "shown".
ChildRun TimeToWindow(const char* self, const char* kind) {
    ChildRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char child[] = "--child";
    std::string kindText = kind;
    char* arguments[] = {const_cast<char*>(self), child, kindText.data(), nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    setenv(
        kSpawnedAtVariable,
        std::to_string(
            std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count())
            .c_str(),
        1);
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return run;
    }
    std::string line;
    bool shown = false;
    char byte = 0;
    while (!shown && read(pipeEnds[0], &byte, 1) == 1) {
        if (byte != '\n') {
            line.push_back(byte);
            continue;
        }
        shown = line == kShown;
        ReadStep(line, run.steps);
        line.clear();
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (shown && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.ms = ms;
    }
    return run;
}

// The value a fraction `at` (0 to 1) of the way through the sorted values.
double Quantile(std::vector<double> values, double at) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(at * static_cast<double>(values.size() - 1) + 0.5)];
}

double Median(const std::vector<double>& values) {
    return Quantile(values, 0.5);
}

// Sets the offscreen platform with one 1920x1080 screen for the children, unless a platform is
// set already; its configuration is written into `folder`.
bool UseFullHdOffscreenScreen(const std::filesystem::path& folder) {
    if (std::getenv("QT_QPA_PLATFORM") != nullptr) {
        return true;
    }
    const std::filesystem::path file = folder / "offscreen-screen.json";
    std::ofstream out(file);
    out << R"({ "screens": [ { "name": "fullhd", "x": 0, "y": 0, "width": 1920, "height": 1080, )"
        << R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })" << '\n';
    out.close();
    if (!out) {
        return false;
    }
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file.string()).c_str(), 1);
    return true;
}

// Each step's times over the runs of one kind, in the order the children tell them.
using StepSeries = std::vector<std::pair<std::string, std::vector<double>>>;

void AddSteps(StepSeries& series, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        auto found = std::find_if(series.begin(), series.end(),
                                  [&](const auto& entry) { return entry.first == step.name; });
        if (found == series.end()) {
            series.emplace_back(step.name, std::vector<double>{});
            found = series.end() - 1;
        }
        found->second.push_back(step.ms);
    }
}

// One line per step: the median time from the spawn to its end, and the median step before it
// subtracted (medians of different runs, so a guide to where the time goes, not a sum).
void PrintSteps(const char* kind, const StepSeries& series) {
    std::printf("%s steps (median ms from the spawn to the step's end):\n", kind);
    double previous = 0;
    for (const auto& [name, times] : series) {
        const double median = Median(times);
        std::printf("  %-20s %6.1f  (+%.1f)\n", name.c_str(), median, median - previous);
        previous = median;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--child") {
        if (std::string(argv[2]) == "demo") {
            DemoWindow(argc, argv);
        }
        PlainWindow(argc, argv);
    }
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    if (runs <= 0) {
        std::fputs("usage: app_startup_bench [RUNS]  (default 10)\n", stderr);
        return 2;
    }
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("lunvex-startup-" + std::to_string(getpid()));
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const std::filesystem::path folder = home / name;
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        setenv(name, folder.c_str(), 1);
    }
    if (!UseFullHdOffscreenScreen(home)) {
        std::fputs("cannot write the offscreen screen's configuration\n", stderr);
        return 1;
    }
    std::vector<double> plain;
    std::vector<double> demo;
    StepSeries plainSteps;
    StepSeries demoSteps;
    bool failed = false;
    for (int i = 0; i < runs && !failed; ++i) {
        const ChildRun plainRun = TimeToWindow(argv[0], "plain");
        const ChildRun demoRun = TimeToWindow(argv[0], "demo");
        failed = plainRun.ms < 0 || demoRun.ms < 0;
        plain.push_back(plainRun.ms);
        demo.push_back(demoRun.ms);
        AddSteps(plainSteps, plainRun.steps);
        AddSteps(demoSteps, demoRun.steps);
        std::printf("run %2d: plain window %.1f ms, --demo window %.1f ms\n", i + 1, plainRun.ms,
                    demoRun.ms);
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    if (failed) {
        std::fputs("a child did not show its window\n", stderr);
        return 1;
    }
    const double plainMedian = Median(plain);
    const double demoMedian = Median(demo);
    std::printf("quartiles: plain window %.1f / %.1f ms, --demo window %.1f / %.1f ms\n",
                Quantile(plain, 0.25), Quantile(plain, 0.75), Quantile(demo, 0.25),
                Quantile(demo, 0.75));
    PrintSteps("plain window", plainSteps);
    PrintSteps("--demo window", demoSteps);
    std::printf("median: plain window %.1f ms, --demo window %.1f ms, ratio %.2f\n", plainMedian,
                demoMedian, demoMedian / plainMedian);
    return 0;
}
