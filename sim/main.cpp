// lunvex-sim: the service simulator as a program of its own. See Usage() below.
// Serves until interrupted; prints the URL, the CA file to trust (or the certificate given) and
// the demo account.
#include <QGuiApplication>

#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/service/FaultTable.h"
#include "sim/service/SaleCalendar.h"
#include "sim/service/Simulator.h"

namespace {

using lunvex::sim::PathFault;
using lunvex::sim::Simulator;

constexpr const char* kUsage =
    "usage: lunvex-sim [--port N] [--cert FILE --key FILE] [--scenario NAME]\n"
    "                  [--fault PATH=KIND[,delay=MS][,times=N][,one-in=N][,message=TEXT]]...\n"
    "                  [--request-log FILE] [--query-path PATH] [--clock-offset SECONDS]\n"
    "                  [--session-idle MINUTES] [--query-limit N/SECONDS] [--ban SECONDS]\n"
    "                  [--ban-quiet SECONDS] [--stock-lag MS] [--station-list classic|current]\n"
    "                  [--presale-days N] [--sale-time HH:MM] [--station-sale-time CODE=HH:MM]...\n"
    "  --port N             serve on 127.0.0.1:N (default 0: any free port)\n"
    "  --cert FILE          PEM certificate to serve with (with --key; default: a generated one)\n"
    "  --key FILE           its PEM private key\n"
    "  --scenario NAME      demo (the default), query-moved (the demo with the query at\n"
    "                       /otn/leftTicket/queryT) or empty (no accounts, no trains)\n"
    "  --fault SPEC         a fault on one endpoint; may be given once per endpoint. Kinds:\n"
    "                       latency, server-error, empty-body, connection-reset,\n"
    "                       slower-than-timeout, truncated-json, malformed-json,\n"
    "                       messages-error, service-busy, reply-lost, cookie-flood\n"
    "                       (1,000 more cookies on the reply); PATH * is every path\n"
    "  --request-log FILE   append one line per request to FILE (passwords masked)\n"
    "  --query-path PATH    move the ticket query to PATH (/otn/leftTicket/query…)\n"
    "  --clock-offset S     run the service's clock S seconds off the machine's (negative:\n"
    "                       behind; thousandths allowed), Date headers included\n"
    "  --session-idle M     a session idle M minutes is gone (default 30)\n"
    "  --query-limit N/S    past N ticket queries from one address within S seconds, redirect\n"
    "                       its queries to the error page for a ban (default: 2000/10 in\n"
    "                       the demo and query-moved scenarios, no limit in empty)\n"
    "  --ban S              the first ban, in seconds (default 60); each query during a ban\n"
    "                       doubles it, up to an hour; it ends after a quiet spell as long\n"
    "  --ban-quiet S        instead, each query during a ban starts it again at S seconds:\n"
    "                       the ban ends only after S seconds without a query\n"
    "  --stock-lag MS       the counts a query shows lag the real stock by up to MS\n"
    "                       milliseconds (default 0)\n"
    "  --station-list FORM  classic (station_name.js?station_version=…, six fields an entry;\n"
    "                       the default) or current (station_name_new_v….js, eleven fields:\n"
    "                       the six, the city's code and name, three empty ones)\n"
    "  --presale-days N     the presale period, counting the day a date opens (default 30):\n"
    "                       today + N - 1 opens today at its station's sale time\n"
    "  --sale-time HH:MM    when each day's new date opens for sale, China time (default 00:00)\n"
    "  --station-sale-time CODE=HH:MM\n"
    "                       the sale time of the station of that telegraph code; may be given\n"
    "                       once per station\n"
    "  Controls while it runs: GET /sim/sale?presaleDays=N&saleTime=HH:MM&station=CODE\n"
    "                       &date=yyyy-MM-dd, /sim/clock?advance=S (or offset=S),\n"
    "                       /sim/order/pay?sequenceNo=E…\n"
    "  --help               print this text\n";

// What the command line asks for, gathered before any Simulator exists. The clock offset and the
// faults are kept beside Simulator::Options because main passes them on through calls of their
// own.
struct ProgramOptions {
    Simulator::Options simulator;
    std::vector<PathFault> faults;
    std::chrono::milliseconds clockOffset{0};
    bool help = false;
};

bool Readable(const std::string& file) {
    return std::ifstream(file).good();
}

// Each option: its name and what it does with its value (empty: takes no value); the setter
// returns an error text, empty when the value is good.
struct OptionRule {
    std::string_view name;
    std::function<std::string(ProgramOptions&, const std::string&)> set;
};

// `value` as a whole number from `lowest` to `highest`; nothing when it is not one.
std::optional<long> WholeNumberIn(const std::string& value, long lowest, long highest) {
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || number < lowest || number > highest) {
        return std::nullopt;
    }
    return number;
}

std::string SetPort(ProgramOptions& options, const std::string& value) {
    const std::optional<long> port = WholeNumberIn(value, 0, 65535);
    if (!port) {
        return "\"" + value + "\" is not a port number (0 to 65535)";
    }
    options.simulator.port = static_cast<int>(*port);
    return {};
}

std::string SetClockOffset(ProgramOptions& options, const std::string& value) {
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    // Written as a negated "inside" test so that "nan", which strtod accepts, is refused: its
    // comparisons are all false. A full day, 86400, is itself outside.
    if (value.empty() || *end != '\0' || !(seconds > -86400.0 && seconds < 86400.0)) {
        return "\"" + value + "\" is not a number of seconds within a day";
    }
    // "-1.5" becomes -1500 ms. Rounding, not cutting off, keeps a product that lands just below a
    // whole number from losing a millisecond.
    options.clockOffset = std::chrono::milliseconds(std::llround(seconds * 1000.0));
    return {};
}

std::string SetSessionIdle(ProgramOptions& options, const std::string& value) {
    const std::optional<long> minutes = WholeNumberIn(value, 1, 24 * 60);
    if (!minutes) {
        return "\"" + value + "\" is not a number of minutes (1 to 1440)";
    }
    options.simulator.sessionIdleLimit = std::chrono::minutes(*minutes);
    return {};
}

// For "20/10" the first strtol stops at the slash and the second reads "10" after it. Text without
// a slash fails the first test. "/10" passes it with a count of 0 and is refused by the range
// test, as is "20/" with its 0 seconds.
std::string SetQueryLimit(ProgramOptions& options, const std::string& value) {
    char* end = nullptr;
    const long count = std::strtol(value.c_str(), &end, 10);
    if (*end != '/') {
        return "\"" + value + "\" is not a limit (queries/seconds, e.g. 20/10)";
    }
    const char* secondsText = end + 1;
    const long seconds = std::strtol(secondsText, &end, 10);
    if (count < 1 || count > 100000 || seconds < 1 || seconds > 3600 || *end != '\0' ||
        end == secondsText) {
        return "\"" + value + "\" is not a limit (queries/seconds, e.g. 20/10)";
    }
    options.simulator.queryLimit.limit = static_cast<int>(count);
    options.simulator.queryLimit.window = std::chrono::seconds(seconds);
    return {};
}

std::string SetFirstBan(ProgramOptions& options, const std::string& value) {
    const std::optional<long> seconds = WholeNumberIn(value, 1, 3600);
    if (!seconds) {
        return "\"" + value + "\" is not a number of seconds (1 to 3600)";
    }
    options.simulator.queryLimit.firstBan = std::chrono::seconds(*seconds);
    return {};
}

std::string SetBanQuietSpell(ProgramOptions& options, const std::string& value) {
    const std::optional<long> seconds = WholeNumberIn(value, 1, 172800);
    if (!seconds) {
        return "\"" + value + "\" is not a number of seconds (1 to 172800)";
    }
    options.simulator.queryLimit.quietSpell = std::chrono::seconds(*seconds);
    return {};
}

std::string SetStockLag(ProgramOptions& options, const std::string& value) {
    const std::optional<long> ms = WholeNumberIn(value, 0, 3600000);
    if (!ms) {
        return "\"" + value + "\" is not a number of milliseconds (0 to 3600000)";
    }
    options.simulator.stockLag = std::chrono::milliseconds(*ms);
    return {};
}

std::string SetPresaleDays(ProgramOptions& options, const std::string& value) {
    const std::optional<long> days = WholeNumberIn(value, 1, 365);
    if (!days) {
        return "\"" + value + "\" is not a number of days (1 to 365)";
    }
    options.simulator.presaleDays = static_cast<int>(*days);
    return {};
}

std::string SetSaleTime(ProgramOptions& options, const std::string& value) {
    const auto time = lunvex::sim::SaleCalendar::ParseClock(value);
    if (!time) {
        return "\"" + value + "\" is not a time of day (HH:MM)";
    }
    options.simulator.saleTime = *time;
    return {};
}

std::string SetStationSaleTime(ProgramOptions& options, const std::string& value) {
    const std::size_t equals = value.find('=');
    const auto time = equals == std::string::npos
                          ? std::nullopt
                          : lunvex::sim::SaleCalendar::ParseClock(value.substr(equals + 1));
    if (equals == 0 || !time) {
        return "\"" + value + "\" is not a station's sale time (CODE=HH:MM)";
    }
    options.simulator.stationSaleTimes[value.substr(0, equals)] = *time;
    return {};
}

// Tried now so that the error can name the option and the file. The content is not looked at, so a
// readable file that is no PEM still passes.
std::string SetFile(std::string& target, const std::string& value) {
    if (!Readable(value)) {
        return "\"" + value + "\" cannot be read";
    }
    target = value;
    return {};
}

const std::vector<OptionRule>& Rules() {
    static const std::vector<OptionRule> rules = {
        {"--port", SetPort},
        {"--clock-offset", SetClockOffset},
        {"--session-idle", SetSessionIdle},
        {"--query-limit", SetQueryLimit},
        {"--ban", SetFirstBan},
        {"--ban-quiet", SetBanQuietSpell},
        {"--stock-lag", SetStockLag},
        {"--presale-days", SetPresaleDays},
        {"--sale-time", SetSaleTime},
        {"--station-sale-time", SetStationSaleTime},
        {"--cert",
         [](ProgramOptions& o, const std::string& v) { return SetFile(o.simulator.certFile, v); }},
        {"--key",
         [](ProgramOptions& o, const std::string& v) { return SetFile(o.simulator.keyFile, v); }},
        {"--scenario",
         [](ProgramOptions& o, const std::string& v) -> std::string {
             const std::string name = v == "empty" ? std::string() : v;  // the empty service
             for (const std::string& known : Simulator::Scenarios()) {
                 if (name == known) {
                     o.simulator.scenario = name;
                     return {};
                 }
             }
             return "unknown scenario \"" + v + "\" (demo, query-moved or empty)";
         }},
        {"--fault",
         [](ProgramOptions& o, const std::string& v) {
             std::string error;
             if (auto fault = lunvex::sim::ParseFaultText(v, error)) {
                 o.faults.push_back(std::move(*fault));
             }
             return error;
         }},
        {"--request-log",
         [](ProgramOptions& o, const std::string& v) -> std::string {
             if (v.empty() || !std::ofstream(v, std::ios::app).good()) {
                 return "\"" + v + "\" cannot be written";
             }
             o.simulator.requestLogFile = v;
             return {};
         }},
        {"--station-list",
         [](ProgramOptions& o, const std::string& v) -> std::string {
             if (v != "classic" && v != "current") {
                 return "\"" + v + "\" is not a station list form (classic or current)";
             }
             o.simulator.stationListForm = v == "classic" ? lunvex::sim::StationListForm::kClassic
                                                          : lunvex::sim::StationListForm::kCurrent;
             return {};
         }},
        {"--query-path",
         [](ProgramOptions& o, const std::string& v) -> std::string {
             constexpr std::string_view family = "/otn/leftTicket/query";
             const bool lettersOnly =
                 v.size() <= family.size() + 16 &&
                 std::all_of(
                     v.begin() + static_cast<std::ptrdiff_t>(std::min(v.size(), family.size())),
                     v.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
             if (!v.starts_with(family) || !lettersOnly) {
                 return "\"" + v + "\" is not a query path (/otn/leftTicket/query…)";
             }
             o.simulator.queryPath = v;
             return {};
         }},
    };
    return rules;
}

// Empty when the command line is good; else one line naming the option.
std::string ReadOptions(int argc, char** argv, ProgramOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            // Reading goes on after --help, so a bad argument behind it is still reported, and
            // main prints the error instead of the help.
            continue;
        }
        std::string value;
        bool hasValue = false;
        // Accepts "--port=80" as well as "--port 80". The first "=" splits, so
        // "--fault=/a=latency" gives the name "--fault" and the value "/a=latency".
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
            hasValue = true;
        }
        const auto& rules = Rules();
        const auto rule = std::find_if(rules.begin(), rules.end(),
                                       [&](const OptionRule& r) { return r.name == name; });
        if (rule == rules.end()) {
            return "unknown argument \"" + name + "\" (see --help)";
        }
        // "--port=" counts as having a value, though an empty one: the setter refuses it, and the
        // next argument is not swallowed. Without "=", the next argument is the value even if it
        // starts with "--".
        if (!hasValue) {
            if (i + 1 >= argc) {
                return name + " needs a value";
            }
            value = argv[++i];
        }
        if (const std::string error = rule->set(options, value); !error.empty()) {
            return name + ": " + error;
        }
    }
    // True when exactly one of the two is given. It waits until the loop is over because they may
    // come in either order.
    if (options.simulator.certFile.empty() != options.simulator.keyFile.empty()) {
        return options.simulator.certFile.empty() ? "--key needs --cert" : "--cert needs --key";
    }
    return {};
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

    ProgramOptions options;
    options.simulator.scenario = "demo";  // an account to sign in with unless told otherwise
    if (const std::string error = ReadOptions(argc, argv, options); !error.empty()) {
        std::fprintf(stderr, "lunvex-sim: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);  // the captcha prompt needs fonts

    Simulator simulator(options.simulator);
    simulator.SetClockOffset(options.clockOffset);
    if (!simulator.Start()) {
        std::fprintf(stderr,
                     "lunvex-sim: cannot serve on 127.0.0.1:%d (port in use, or the certificate "
                     "and key do not match)\n",
                     options.simulator.port);
        return 1;
    }
    for (const PathFault& fault : options.faults) {
        simulator.SetFault(fault.path, fault.fault);
    }
    // A generated certificate is its own CA; one given with --cert is the server's certificate,
    // to be trusted through the CA that signed it.
    std::printf(options.simulator.certFile.empty() ? "URL: %s\nCA file: %s\n"
                                                   : "URL: %s\nCertificate: %s (given with "
                                                     "--cert; trust the CA that signed it)\n",
                simulator.BaseUrl().c_str(), simulator.CaFile().c_str());
    if (!simulator.DemoUserName().empty()) {
        std::printf("Demo account: %s  password: %s\n", simulator.DemoUserName().c_str(),
                    simulator.DemoPassword().c_str());
    }
    std::printf(
        "QR sign-in: scan with GET %s/sim/qr/scan, confirm with GET %s/sim/qr/confirm"
        " (?uuid=…&user=…; default: the latest code and the demo account)\n",
        simulator.BaseUrl().c_str(), simulator.BaseUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    simulator.Stop();
    return 0;
}
