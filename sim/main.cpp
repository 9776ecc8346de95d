// lunvex-sim: the service simulator as a program of its own.
//   lunvex-sim [--port N] [--cert FILE --key FILE] [--scenario demo] [--clock-offset SECONDS]
// --clock-offset runs the service's clock that far off the machine's (negative: behind; tenths
// and thousandths allowed), Date headers included.
// Serves until interrupted; prints the URL, the CA file to trust and the demo account.
#include <QGuiApplication>

#include <pthread.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/Simulator.h"

namespace {

bool ReadSeconds(const std::string& value, std::chrono::milliseconds& offset) {
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !(seconds > -86400.0 && seconds < 86400.0)) {
        return false;
    }
    offset = std::chrono::milliseconds(std::llround(seconds * 1000.0));
    return true;
}

bool ReadOptions(int argc, char** argv, lunvex::sim::Simulator::Options& options,
                 std::chrono::milliseconds& clockOffset) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        if (name == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || port < 0 || port > 65535) {
                return false;
            }
            options.port = static_cast<int>(port);
        } else if (name == "--cert") {
            options.certFile = value;
        } else if (name == "--key") {
            options.keyFile = value;
        } else if (name == "--scenario") {
            options.scenario = value;
        } else if (name == "--clock-offset") {
            if (!ReadSeconds(value, clockOffset)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return options.certFile.empty() == options.keyFile.empty();
}

}  // namespace

int main(int argc, char** argv) {
    // Blocked before any thread starts, so that every thread inherits the mask and the signals
    // reach the sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    lunvex::sim::Simulator::Options options;
    std::chrono::milliseconds clockOffset{0};
    if (!ReadOptions(argc, argv, options, clockOffset)) {
        std::fprintf(stderr,
                     "usage: lunvex-sim [--port N] [--cert FILE --key FILE] [--scenario demo] "
                     "[--clock-offset SECONDS]\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);  // the captcha prompt needs fonts

    lunvex::sim::Simulator simulator(options);
    simulator.SetClockOffset(clockOffset);
    if (!simulator.Start()) {
        std::fprintf(stderr,
                     "lunvex-sim: cannot serve on 127.0.0.1:%d (port, certificate or "
                     "scenario not usable)\n",
                     options.port);
        return 1;
    }
    std::printf("URL: %s\nCA file: %s\n", simulator.BaseUrl().c_str(), simulator.CaFile().c_str());
    if (!simulator.DemoUserName().empty()) {
        std::printf("Demo account: %s  password: %s\n", simulator.DemoUserName().c_str(),
                    simulator.DemoPassword().c_str());
    }
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    simulator.Stop();
    return 0;
}
