// How many idle connections the simulator can be held with while a new client's query is still
// answered: half-open connections (TCP only, no TLS handshake) in growing numbers, then one
// query on a fresh connection, timed.
//   sim_idle_connections_bench [MAX]   (default 8000)
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/service/Simulator.h"

namespace {

// Opens a TCP connection to the loopback port and sends nothing on it. The caller owns the
// returned descriptor and must close it; -1 means no connection was made.
int ConnectTcp(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket() call ends up here too, since connect refuses the descriptor -1.
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

// Reports the whole piece as taken and drops it. Without a write callback libcurl would print the
// reply to standard output, among the results.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// The query's status and its time in milliseconds.
std::pair<long, double> TimedQuery(const lunvex::sim::Simulator& sim) {
    // A new handle has no open connection to reuse, so the measured time covers the connect, the
    // TLS handshake and the query itself.
    CURL* curl = curl_easy_init();
    const std::string url =
        sim.BaseUrl() + "/otn/leftTicket/query?leftTicketDTO.train_date=" + sim.DateFromToday(1) +
        "&leftTicketDTO.from_station=VNP&leftTicketDTO.to_station=AOH"
        "&purpose_codes=ADULT";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, sim.CaFile().c_str());
    // Bounds the wait when the simulator no longer answers: after ten seconds the transfer fails
    // and the row is still printed.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    const auto start = std::chrono::steady_clock::now();
    // Stays 0 when the transfer fails, so a status of 0 in the output means that no complete reply
    // came.
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    curl_easy_cleanup(curl);
    return {status, ms};
}

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform already chosen in the environment. This must come
    // before the application object, which reads the variable when it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const int most = argc > 1 ? std::atoi(argv[1]) : 8000;
    // Each held connection takes a descriptor in this process, and the usual soft limit is far
    // below the default of 8000. A process may raise its soft limit up to the hard one without
    // privileges.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    lunvex::sim::Simulator sim({.scenario = "demo"});
    if (!sim.Start()) {
        std::fputs("the simulator did not start\n", stderr);
        return 1;
    }
    std::vector<int> held;
    // Connections are kept from round to round, so each round only adds the difference. The
    // default gives 1000, 2000, 4000 and 8000; a maximum of 5000 stops after 4000, and one below
    // 1000 runs no round.
    for (int target = 1000; target <= most; target *= 2) {
        while (static_cast<int>(held.size()) < target) {
            const int socket = ConnectTcp(sim.Port());
            if (socket < 0) {
                // Leaves only the inner loop. The query is still timed with the connections that
                // were made, and the printed count is the real one, not the target.
                break;
            }
            held.push_back(socket);
        }
        const auto [status, ms] = TimedQuery(sim);
        std::printf("%5zu idle connections held: query status %ld in %.1f ms\n", held.size(),
                    status, ms);
        std::fflush(stdout);
    }
    for (const int socket : held) {
        close(socket);
    }
    return 0;
}
