// What a hostile peer can do to one exchange: the peak memory of a 100 MB reply (with the
// reply size limit, and without it for comparison) and the length of an exchange under a
// two-bytes-per-second trickle with the default time limits.
//   net_exchange_limits_bench [--skip-trickle]
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

#include "net/HttpExchange.h"
#include "net/LoopbackServer.h"

namespace lunvex {
namespace {

using Clock = std::chrono::steady_clock;

// Finds the line that starts with the given field and lets atol skip the blanks and stop at the
// unit: "VmHWM:   20480 kB" gives 20480. Pass the name with its colon, so that no longer field
// name matches. The result is -1 when the field or the file is absent.
long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::string(field).size());
        }
    }
    return -1;
}

// VmHWM is the highest resident size since the process started and does not fall when memory is
// freed. A call therefore shows growth only beyond the peaks of the calls before it, which makes
// the order of calls in main matter.
void MeasureLargeReply(testing::LoopbackServer& server, const std::string& path, std::size_t limit,
                       const char* what) {
    // Built anew for each call, so a limit set by an earlier measurement does not carry over.
    TransportOptions options{.caFile = testing::LoopbackServer::CaFile()};
    options.maxReplyBytes = limit;
    SetTransportOptions(options);
    const long peakBefore = StatusKilobytes("VmHWM:");
    // The reply stays alive until the function returns, so the "RSS after" figure still includes
    // whatever body was kept.
    const HttpReply reply = HttpExchange({.url = server.Url(path)});
    const std::size_t size = reply.body.size();
    const TransferFailure failure = reply.failure;
    std::printf(
        "100 MB reply, %s: body %zu bytes, failure \"%s\", peak RSS %ld kB -> %ld kB "
        "(+%ld kB), RSS after %ld kB\n",
        what, size, TransferFailureText(failure).c_str(), peakBefore, StatusKilobytes("VmHWM:"),
        StatusKilobytes("VmHWM:") - peakBefore, StatusKilobytes("VmRSS:"));
}

void MeasureTrickle(testing::LoopbackServer& server) {
    // Replaces the options left by the last large-reply run, which had no size limit.
    SetTransportOptions({.caFile = testing::LoopbackServer::CaFile()});  // the defaults
    const auto start = Clock::now();
    const TransferFailure failure = HttpExchange({.url = server.Url("/trickle")}).failure;
    std::printf("2 B/s trickle with the default limits: the exchange ended after %.1f s (%s)\n",
                std::chrono::duration<double>(Clock::now() - start).count(),
                TransferFailureText(failure).c_str());
}

}  // namespace
}  // namespace lunvex

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    lunvex::testing::LoopbackServer server;
    constexpr std::size_t kHundredMegabytes = 100u * 1000 * 1000;
    constexpr std::size_t kBlock = 1 << 16;
    server.On("/100mb", [](const httplib::Request&, httplib::Response& response) {
        // The total size is given up front, so the client can learn it from the headers before any
        // of the body arrives.
        response.set_content_provider(
            kHundredMegabytes, "application/octet-stream",
            [](size_t offset, size_t length, httplib::DataSink& sink) {
                // One block is built on first use and sent again and again, so the server side
                // adds little to the memory being measured, which belongs to the same process.
                static const std::string block(kBlock, 'b');
                // The last write is clipped to what remains: 1525 full blocks of 65536 make
                // 99,942,400 bytes, which leaves 57,600.
                return sink.write(block.data(),
                                  std::min({length, kBlock, kHundredMegabytes - offset}));
            });
    });
    server.On("/trickle", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "text/plain", [](size_t offset, httplib::DataSink& sink) {
                // One byte per half second gives the two bytes per second. The sleep blocks the
                // server thread that handles this connection.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                return offset < 1000 && sink.write("x", 1);  // about 8 minutes if nothing ends it
            });
    });
    server.On("/100mb-chunked", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                static const std::string block(kBlock, 'c');
                // Only whole blocks are sent here, so the stream ends after 1526 of them, at
                // 100,007,936 bytes. No length is announced, so a client has to count what it
                // receives to notice the size.
                return offset < kHundredMegabytes && sink.write(block.data(), block.size());
            });
    });
    const std::size_t limit = lunvex::TransportOptions{}.maxReplyBytes;
    lunvex::MeasureLargeReply(server, "/100mb", limit, "length announced, 16 MiB limit");
    lunvex::MeasureLargeReply(server, "/100mb-chunked", limit, "chunked, 16 MiB limit");
    // This has to stay last: its peak would hide the growth of any limited run that came after it.
    lunvex::MeasureLargeReply(server, "/100mb", std::numeric_limits<std::size_t>::max(),
                              "no limit (as before)");
    // Only the first argument is looked at. The trickle runs by default.
    if (argc < 2 || std::string(argv[1]) != "--skip-trickle") {
        lunvex::MeasureTrickle(server);
    }
    server.Release();
    return 0;
}
