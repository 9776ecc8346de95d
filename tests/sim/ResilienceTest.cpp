// The simulator under idle, half-open, slow and oversized requests' connections, and the service
// moving its query path.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "HttpsFetch.h"
#include "RawTls.h"
#include "SimFixture.h"
#include "sim/service/FaultTable.h"

namespace lunvex::sim::testing {
namespace {

using namespace std::chrono_literals;

// A fresh client is answered at once: the bound is well inside the handshake deadline (5 s) of
// the connections it finds waiting, and leaves a busy machine its margin.
constexpr auto kAnsweredAtOnce = 3s;

int ConnectTcp(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

std::string QueryUrl(const Simulator& sim, const std::string& path, const std::string& date) {
    return sim.BaseUrl() + path + "?leftTicketDTO.train_date=" + date +
           "&leftTicketDTO.from_station=VNP&leftTicketDTO.to_station=AOH&purpose_codes=ADULT";
}

TEST_F(SimulatorTest, IdleConnectionsDoNotLockOthersOut) {
    // Half-open (TCP only) and idle kept-alive (TLS done, no request) connections, 1,000 in all.
    std::vector<int> halfOpen;
    std::vector<std::unique_ptr<RawTls>> idle;
    for (int i = 0; i < 900; ++i) {
        const int socket = ConnectTcp(sim.Port());
        ASSERT_GE(socket, 0) << i;
        halfOpen.push_back(socket);
    }
    // The server accepts in arrival order: once the last idle connection's handshake is done,
    // every connection before it has been taken in.
    for (int i = 0; i < 100; ++i) {
        idle.push_back(std::make_unique<RawTls>(sim.Port(), sim.CaFile()));
    }
    ASSERT_TRUE(idle.back()->Connected());
    const Fetched answered = Fetch(
        sim.CaFile(), {.url = QueryUrl(sim, "/otn/leftTicket/query", date), .timeoutMs = 5000});
    EXPECT_EQ(answered.code, CURLE_OK) << curl_easy_strerror(answered.code);
    EXPECT_EQ(answered.status, 200);
    EXPECT_NE(answered.body.find("G101"), std::string::npos);
    EXPECT_LT(answered.elapsed, kAnsweredAtOnce);
    for (const int socket : halfOpen) {
        close(socket);
    }
}

// Slow clients, 600 in all: some in the middle of a request (the request line sent, the headers
// never ended), the rest in the middle of the TLS handshake (the first byte of a hello sent).
// They take slots that idle ones would leave: the oldest of them go when a fresh client comes.
TEST_F(SimulatorTest, SlowConnectionsDoNotLockOthersOut) {
    constexpr int kMidRequest = 520;
    constexpr int kMidHandshake = 80;
    std::vector<std::unique_ptr<RawTls>> midRequest;
    std::vector<int> midHandshake;
    for (int i = 0; i < kMidHandshake; ++i) {
        const int socket = ConnectTcp(sim.Port());
        ASSERT_GE(socket, 0) << i;
        midHandshake.push_back(socket);
        ASSERT_EQ(send(socket, "\x16", 1, MSG_NOSIGNAL), 1);
    }
    for (int i = 0; i < kMidRequest; ++i) {
        midRequest.push_back(std::make_unique<RawTls>(sim.Port(), sim.CaFile()));
        ASSERT_TRUE(midRequest.back()->Connected()) << i;
        ASSERT_TRUE(midRequest.back()->Send("GET /otn/login/init HTTP/1.1\r\nHost: x\r\nA"));
    }
    const Fetched answered = Fetch(
        sim.CaFile(), {.url = QueryUrl(sim, "/otn/leftTicket/query", date), .timeoutMs = 5000});
    EXPECT_EQ(answered.code, CURLE_OK) << curl_easy_strerror(answered.code);
    EXPECT_EQ(answered.status, 200);
    EXPECT_NE(answered.body.find("G101"), std::string::npos);
    EXPECT_LT(answered.elapsed, kAnsweredAtOnce);
    // The newest slow client is still being read: only the oldest made room.
    EXPECT_FALSE(midRequest.back()->EndedWithin(0));
    for (const int socket : midHandshake) {
        close(socket);
    }
}

// Each byte in time for the read limit, the request as a whole not: it is cut off at the
// request deadline (10 s), so this test takes about that long.
TEST_F(SimulatorTest, ARequestTrickledByteByByteIsCutOffAtItsDeadline) {
    RawTls trickle(sim.Port(), sim.CaFile());
    ASSERT_TRUE(trickle.Connected());
    const std::string request =
        "GET /otn/login/init HTTP/1.1\r\nX-Slow: " + std::string(200, 'z') + "\r\n\r\n";
    const auto started = std::chrono::steady_clock::now();
    bool ended = false;
    for (std::size_t at = 0; at < request.size() && !ended; ++at) {
        ended = !trickle.Send(request.substr(at, 1)) || trickle.EndedWithin(250);
    }
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(ended);
    EXPECT_GE(took, 9s);
    EXPECT_LT(took, 20s);
}

// Headers beyond 32 KB in all, or a body announced beyond 64 KB, are refused before they are
// read; a request just under the caps is answered.
TEST_F(SimulatorTest, RequestsBeyondTheHeaderAndBodyCapsAreRefused) {
    const std::string line(1000, 'h');
    const auto headers = [&line](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += "X-Pad-" + std::to_string(i) + ": " + line + "\r\n";
        }
        return text;
    };
    const struct {
        std::string request;
        const char* status;
    } cases[] = {
        {"GET /otn/login/init HTTP/1.1\r\n" + headers(30) + "\r\n", "HTTP/1.1 200"},
        {"GET /otn/login/init HTTP/1.1\r\n" + headers(34) + "\r\n", "HTTP/1.1 431"},
        {"POST /otn/login/checkUser HTTP/1.1\r\nContent-Length: 65537\r\n\r\n", "HTTP/1.1 413"},
    };
    for (const auto& c : cases) {
        RawTls connection(sim.Port(), sim.CaFile());
        ASSERT_TRUE(connection.Connected());
        ASSERT_TRUE(connection.Send(c.request));
        const std::string reply = connection.ReadReply();
        EXPECT_TRUE(reply.starts_with(c.status)) << c.status << ": " << reply.substr(0, 40);
    }
}

TEST_F(SimulatorTest, HalfOpenConnectionIsClosedAfterTheHandshakeLimit) {
    const int socket = ConnectTcp(sim.Port());
    ASSERT_GE(socket, 0);
    timeval limit{12, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const auto started = std::chrono::steady_clock::now();
    char byte = 0;
    EXPECT_LE(recv(socket, &byte, 1, 0), 0);  // the server closes it
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
    close(socket);
}

TEST_F(SimulatorTest, QueryPathMovesAndTheOldPathSaysWhere) {
    const std::string moved =
        "{\"status\":false,\"c_url\":\"leftTicket/queryT\","
        "\"c_name\":\"CLeftTicketUrl\"}";
    EXPECT_EQ(Fetch(sim.CaFile(), {.url = QueryUrl(sim, "/otn/leftTicket/queryT", date)}).status,
              404);
    ASSERT_TRUE(sim.MoveQueryPath("/otn/leftTicket/queryT"));
    const Fetched old = Fetch(sim.CaFile(), {.url = QueryUrl(sim, "/otn/leftTicket/query", date)});
    EXPECT_EQ(old.status, 200);
    EXPECT_EQ(old.body, moved);
    const Fetched current =
        Fetch(sim.CaFile(), {.url = QueryUrl(sim, "/otn/leftTicket/queryT", date)});
    EXPECT_NE(current.body.find("G101"), std::string::npos) << current.body;
    EXPECT_FALSE(sim.MoveQueryPath("/otn/login/checkUser"));
    EXPECT_FALSE(sim.MoveQueryPath("/otn/leftTicket/query/../x"));
}

TEST(SimulatorOptions, QueryMovedScenarioAndRequestLogFile) {
    const std::filesystem::path logFile =
        std::filesystem::temp_directory_path() / ("lunvex-sim-log-" + std::to_string(getpid()));
    std::filesystem::remove(logFile);
    Simulator sim({.scenario = "query-moved", .requestLogFile = logFile.string()});
    ASSERT_TRUE(sim.Start());
    const Fetched old =
        Fetch(sim.CaFile(), {.url = QueryUrl(sim, "/otn/leftTicket/query", sim.DateFromToday(1))});
    EXPECT_NE(old.body.find("\"c_url\":\"leftTicket/queryT\""), std::string::npos);
    Fetch(sim.CaFile(), {.url = sim.BaseUrl() + "/otn/login/loginAysnSuggest",
                         .body = "loginUserDTO.user_name=a&userDTO.password=secret&randCode=1"});
    std::ifstream file(logFile);
    std::string first;
    std::string second;
    std::getline(file, first);
    std::getline(file, second);
    EXPECT_TRUE(first.starts_with("GET /otn/leftTicket/query?leftTicketDTO.train_date=")) << first;
    EXPECT_EQ(second,
              "POST /otn/login/loginAysnSuggest "
              "loginUserDTO.user_name=a&userDTO.password=***&randCode=1");
    sim.Stop();
    std::filesystem::remove(logFile);

    EXPECT_FALSE(Simulator({.scenario = "nonsense"}).Start());
    EXPECT_FALSE(Simulator({.queryPath = "/otn/elsewhere"}).Start());
    EXPECT_FALSE(Simulator({.requestLogFile = "/no/such/folder/log"}).Start());
}

TEST(FaultText, ReadsKindAndSettingsOrSaysWhatIsWrong) {
    std::string error;
    const auto lost = ParseFaultText(
        "/otn/confirmPassenger/confirmSingleForQueue=reply-lost,one-in=3,times=5", error);
    ASSERT_TRUE(lost) << error;
    EXPECT_EQ(lost->path, "/otn/confirmPassenger/confirmSingleForQueue");
    EXPECT_EQ(lost->fault.kind, FaultKind::ReplyLost);
    EXPECT_EQ(lost->fault.oneIn, 3);
    EXPECT_EQ(lost->fault.times, 5);
    const auto message =
        ParseFaultText("/otn/login/checkUser=messages-error,delay=10,message=a,b=c", error);
    ASSERT_TRUE(message) << error;
    EXPECT_EQ(message->fault.kind, FaultKind::MessagesError);
    EXPECT_EQ(message->fault.delayMs, 10);
    EXPECT_EQ(message->fault.message, "a,b=c");

    for (const char* wrong : {"", "/otn/x", "x=latency", "/otn/x=melting",
                              "/otn/x=latency,delay=", "/otn/x=latency,delay=-1",
                              "/otn/x=latency,one-in=0", "/otn/x=latency,speed=2"}) {
        error.clear();
        EXPECT_FALSE(ParseFaultText(wrong, error)) << wrong;
        EXPECT_FALSE(error.empty()) << wrong;
    }
}

}  // namespace
}  // namespace lunvex::sim::testing
