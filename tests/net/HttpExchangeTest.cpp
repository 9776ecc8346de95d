#include "net/HttpExchange.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/CookieJar.h"
#include "net/Encoding.h"
#include "net/HeaderBlocks.h"
#include "net/LoopbackServer.h"
#include "sim/http/Certificate.h"
#include "sim/http/HttpsServer.h"
#include "support/PollUntil.h"
#include "util/TextOps.h"

namespace lunvex {
namespace {

using namespace std::string_literals;
using testing::EchoHeaders;
using testing::LoopbackServer;

// The request lines the server received, as a set of "name: value" texts.
// The reply body of one exchange.
std::string Body(const HttpRequest& request, CookieJar* jar = nullptr) {
    return HttpExchange(request, jar).body;
}

std::set<std::string> HeaderSet(const std::string& echo) {
    std::set<std::string> lines;
    for (const std::string& line : SplitText(echo, "\n"))
        lines.insert(line);
    return lines;
}

// One server for the suite: stopping a server waits out its clients' kept-alive connections.
class HttpExchangeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new LoopbackServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(server_.IsRunning());
        SetTransportOptions({LoopbackServer::CaFile(), 1000, 1000});
        server_.On("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.method + "\n" + EchoHeaders(request) + "\n" + request.body,
                                 "text/plain");
        });
    }
    void TearDown() override { SetTransportOptions({}); }

    std::string HostLine() const { return "Host: 127.0.0.1:" + std::to_string(server_.Port()); }
    // The headers part of an /echo reply.
    static std::set<std::string> EchoedHeaders(const std::string& reply) {
        return HeaderSet(TextBetween(reply, "\n", "\n\n") + "\n");
    }

    static LoopbackServer* server;
    LoopbackServer& server_ = *server;
};

LoopbackServer* HttpExchangeTest::server = nullptr;

TEST_F(HttpExchangeTest, DefaultRequestIsAGetWithDefaultHeadersOnly) {
    CookieJar jar;
    const std::string reply = Body({.url = server_.Url("/echo")}, &jar);
    ASSERT_TRUE(reply.starts_with("GET\n")) << reply;
    const std::set<std::string> expected{
        HostLine(), "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)",
        "Content-Type: application/x-www-form-urlencoded"};
    EXPECT_EQ(EchoedHeaders(reply), expected);  // no Cookie header for an empty jar
    EXPECT_EQ(jar.Text(), "");
}

TEST_F(HttpExchangeTest, PostCarriesCookieBlockLinesAndBody) {
    CookieJar jar("a=1; b=2");
    const std::string base = "https://example.test:8443";
    const std::string reply = Body({.url = server_.Url("/echo"),
                                    .method = "POST",
                                    .body = "x=1&y=%E5%8C%97",
                                    .headers = XhrHeaders(base)},
                                   &jar);
    ASSERT_TRUE(reply.starts_with("POST\n")) << reply;
    const std::set<std::string> expected{
        HostLine(),
        "Cookie: a=1; b=2",
        "X-Requested-With: XMLHttpRequest",
        "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/49.0.2623.75 Safari/537.36",
        "Content-Type: application/x-www-form-urlencoded; charset=UTF-8",
        "Referer: https://example.test:8443/otn/login/init",  // the value keeps its colons
        "Upgrade-Insecure-Requests: 1",
        "Content-Length: 15"};
    EXPECT_EQ(EchoedHeaders(reply), expected);
    EXPECT_TRUE(reply.ends_with("\n\nx=1&y=%E5%8C%97"));
}

// Request headers are built once per block and jar text and then reused: every change of the jar
// shows in the next request, and no other jar (one made where an ended one stood included) ever
// gets an earlier jar's header.
TEST_F(HttpExchangeTest, EachRequestCarriesTheJarAsItIsThen) {
    server_.On("/set", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "s=1");
    });
    auto cookieLine = [&](CookieJar& jar) {
        for (const std::string& line : EchoedHeaders(Body({.url = server_.Url("/echo")}, &jar))) {
            if (line.starts_with("Cookie:"))
                return line;
        }
        return std::string();
    };
    CookieJar jar("a=1");
    EXPECT_EQ(cookieLine(jar), "Cookie: a=1");
    EXPECT_EQ(cookieLine(jar), "Cookie: a=1");
    jar.SetText("b=2");
    EXPECT_EQ(cookieLine(jar), "Cookie: b=2");
    Body({.url = server_.Url("/set")}, &jar);
    EXPECT_EQ(cookieLine(jar), "Cookie: s=1; b=2");
    CookieJar other("c=3");
    EXPECT_EQ(cookieLine(other), "Cookie: c=3");
    CookieJar empty;
    EXPECT_EQ(cookieLine(empty), "");
    EXPECT_EQ(cookieLine(jar), "Cookie: s=1; b=2");
    std::optional<CookieJar> reborn;
    reborn.emplace("d=4");
    EXPECT_EQ(cookieLine(*reborn), "Cookie: d=4");
    reborn.reset();
    reborn.emplace("e=5");
    EXPECT_EQ(cookieLine(*reborn), "Cookie: e=5");
}

TEST_F(HttpExchangeTest, BlockLinesAreTrimmedAndEmptyLinesSkipped) {
    const std::string block = "Referer:" + server_.Url("/a?b=c:d") + "\r\n\r\n  X-Pad :  v  \r\n";
    const std::string reply = Body({.url = server_.Url("/echo"), .headers = block});
    const std::set<std::string> expected{HostLine(), "Referer: " + server_.Url("/a?b=c:d"),
                                         "X-Pad: v"};
    EXPECT_EQ(EchoedHeaders(reply), expected);
}

TEST_F(HttpExchangeTest, BodyBytesKeepNuls) {
    const std::string bytes = "a\0b\xFF"s;
    const std::string reply = Body({.url = server_.Url("/echo"), .method = "POST", .body = bytes});
    EXPECT_TRUE(reply.ends_with("\n\n"s + bytes));
}

TEST_F(HttpExchangeTest, SetCookieLinesAreMergedIntoTheJar) {
    server_.On("/login", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "b=3; Path=/");
        response.set_header("Set-Cookie", "c=deleted; Path=/otn");
        response.set_header("Set-Cookie", "tk=T0K3N");  // no attributes
        response.set_content("{}", "application/json");
    });
    server_.On("/logout", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "a=deleted; Expires=Thu, 01 Jan 1970 00:00:00 GMT");
    });
    CookieJar jar("a=1; b=2");
    EXPECT_EQ(Body({.url = server_.Url("/login")}, &jar), "{}");
    EXPECT_EQ(jar.Text(), "b=3; tk=T0K3N; a=1");
    EXPECT_EQ(Body({.url = server_.Url("/logout")}, &jar), "");
    EXPECT_EQ(jar.Text(), "b=3; tk=T0K3N");
    Body({.url = server_.Url("/echo")}, &jar);  // no Set-Cookie: unchanged
    EXPECT_EQ(jar.Text(), "b=3; tk=T0K3N");
}

TEST_F(HttpExchangeTest, StatusIsNeverLookedAt) {
    server_.On("/moved", [this](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", server_.Url("/target"));
        response.set_header("Set-Cookie", "hop=1; Path=/");
        response.set_content("moved", "text/plain");
    });
    server_.On("/target", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "end=2; Path=/");
        response.set_content("target", "text/plain");
    });
    server_.On("/fail", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_header("Set-Cookie", "err=5");
        response.set_content("boom", "text/plain");
    });
    CookieJar jar;
    EXPECT_EQ(Body({.url = server_.Url("/moved"), .followRedirects = false}, &jar), "moved");
    EXPECT_EQ(jar.Text(), "hop=1");
    EXPECT_EQ(Body({.url = server_.Url("/fail")}, &jar), "boom");
    EXPECT_EQ(jar.Text(), "err=5; hop=1");

    CookieJar followed;
    EXPECT_EQ(Body({.url = server_.Url("/moved")}, &followed), "target");
    EXPECT_EQ(followed.Text(), "end=2; hop=1");  // each reply of the chain merged in turn
}

// The reply's Date header, and the moments its request left and its first byte came back,
// which bracket the moment the server wrote it; nothing for a followed redirect or a failure.
TEST_F(HttpExchangeTest, ReplyTimingBracketsTheServersWork) {
    using namespace std::chrono_literals;
    server_.On("/dated", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(60ms);
        response.set_header("Date", "Mon, 14 Dec 2026 12:00:00 GMT");
        response.set_content("dated", "text/plain");
    });
    server_.On("/moved", [this](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", server_.Url("/dated"));
    });
    Body({.url = server_.Url("/echo")});  // a kept-alive connection for the timed exchange

    const WallClock::time_point before = WallClock::now();
    const HttpReply dated = HttpExchange({.url = server_.Url("/dated")});
    const WallClock::time_point after = WallClock::now();
    EXPECT_EQ(dated.body, "dated");
    const ReplyTiming& timing = dated.timing;
    EXPECT_EQ(timing.date, "Mon, 14 Dec 2026 12:00:00 GMT");
    EXPECT_GE(timing.sentAt, before);
    EXPECT_GE(timing.firstByteAt - timing.sentAt, 60ms);
    EXPECT_LE(timing.firstByteAt, after);

    const HttpReply redirected = HttpExchange({.url = server_.Url("/moved")});
    EXPECT_EQ(redirected.body, "dated");
    EXPECT_TRUE(redirected.timing.date.empty());
    EXPECT_EQ(redirected.timing.sentAt, WallClock::time_point{});
    const HttpReply failed =
        HttpExchange({.url = "https://127.0.0.1:" + std::to_string(testing::UnusedPort()) + "/"});
    EXPECT_TRUE(failed.timing.date.empty());
    EXPECT_EQ(failed.timing.firstByteAt, WallClock::time_point{});
}

TEST_F(HttpExchangeTest, PeerIsVerified) {
    CookieJar jar("a = 1");
    SetTransportOptions({"", 1000, 1000});  // the loopback certificate is not trusted now
    const HttpReply untrusted = HttpExchange({.url = server_.Url("/echo")}, &jar);
    EXPECT_EQ(untrusted.body, "");
    EXPECT_EQ(untrusted.failure, TransferFailure::CertificateNotTrusted);
    EXPECT_EQ(jar.Text(), "a=1");

    SetTransportOptions({LoopbackServer::CaFile(), 1000, 1000});
    const std::string byName = "https://localhost:" + std::to_string(server_.Port()) + "/echo";
    EXPECT_TRUE(Body({.url = byName}).starts_with("GET\n"));  // the certificate names localhost
}

// The environment's proxy settings are used as curl reads them, unless turned off.
TEST_F(HttpExchangeTest, TheEnvironmentsProxyIsUsedUnlessTurnedOff) {
    const std::string deadProxy = "http://127.0.0.1:" + std::to_string(testing::UnusedPort());
    for (const char* variable : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        setenv(variable, deadProxy.c_str(), 1);
    }
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    SetTransportOptions({.caFile = LoopbackServer::CaFile(),
                         .connectTimeoutMs = 1000,
                         .stallTimeoutMs = 1000,
                         .environmentProxy = false});
    EXPECT_TRUE(Body({.url = server_.Url("/echo")}).starts_with("GET\n"));
    SetTransportOptions({LoopbackServer::CaFile(), 1000, 1000});
    EXPECT_EQ(HttpExchange({.url = server_.Url("/echo")}).failure, TransferFailure::ProxyRefused);
    setenv("no_proxy", "localhost, 127.0.0.1", 1);  // exempt: the server is reached directly
    EXPECT_TRUE(Body({.url = server_.Url("/echo")}).starts_with("GET\n"));
    unsetenv("no_proxy");
    for (const char* variable : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        unsetenv(variable);
    }
}

// A proxy that cannot be reached is named as the failure, never the server behind it; without a
// proxy the same refusal is the server's.
TEST_F(HttpExchangeTest, ADeadProxyIsBlamedOnTheProxy) {
    const std::string refused = "127.0.0.1:" + std::to_string(testing::UnusedPort());
    const struct {
        std::string proxy;
        std::string url;
        TransferFailure failure;
        const char* text;
    } cases[] = {
        {"http://" + refused, server_.Url("/echo"), TransferFailure::ProxyRefused,
         "无法连接到代理：连接被拒绝"},
        {"socks5h://" + refused, server_.Url("/echo"), TransferFailure::ProxyRefused,
         "无法连接到代理：连接被拒绝"},
        {"http://no-such-proxy.invalid:3128", server_.Url("/echo"),
         TransferFailure::ProxyNameNotFound, "无法连接到代理：找不到代理服务器"},
        {"", "https://" + refused + "/", TransferFailure::Refused, "连接被拒绝"},
    };
    for (const auto& c : cases) {
        SetTransportOptions({.caFile = LoopbackServer::CaFile(),
                             .connectTimeoutMs = 1000,
                             .stallTimeoutMs = 1000,
                             .proxy = c.proxy,
                             .environmentProxy = false});
        const HttpReply reply = HttpExchange({.url = c.url});
        EXPECT_EQ(reply.failure, c.failure) << c.proxy;
        EXPECT_EQ(TransferFailureText(reply.failure), c.text) << c.proxy;
        EXPECT_EQ(IsProxyFailure(reply.failure), !c.proxy.empty()) << c.proxy;
    }
}

TEST_F(HttpExchangeTest, SecureRequestIsNotRedirectedToPlainHttp) {
    httplib::Server plain;
    plain.set_keep_alive_max_count(1);  // closes at once, so stopping does not wait
    std::atomic<int> plainHits{0};
    plain.Get(".*", [&plainHits](const httplib::Request&, httplib::Response& response) {
        ++plainHits;
        response.set_content("plain", "text/plain");
    });
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    ASSERT_GT(plainPort, 0);
    std::thread listener([&plain] { plain.listen_after_bind(); });
    // Nothing ever reaches this server now, so wait until it runs: a stop that comes before the
    // listening starts is lost, and the join below would wait for ever. (Should it never run,
    // the test fails here and the program ends with the listener thread still joinable.)
    ASSERT_TRUE(
        testing::PollUntil([&plain] { return plain.is_running(); }, std::chrono::seconds(10)));
    const std::string plainUrl = "http://127.0.0.1:" + std::to_string(plainPort) + "/";
    server_.On("/downgrade", [&plainUrl](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(plainUrl, 307);
    });

    EXPECT_EQ(Body({.url = server_.Url("/downgrade"), .method = "POST", .body = "password=secret"}),
              "");
    EXPECT_EQ(plainHits.load(), 0);
    // Plain http is refused outright: nothing is sent.
    for (const std::string& url : {plainUrl, "HTTP://127.0.0.1:" + std::to_string(plainPort)}) {
        const HttpReply reply =
            HttpExchange({.url = url, .method = "POST", .body = "password=secret"});
        EXPECT_EQ(reply.body, "");
        EXPECT_EQ(reply.failure, TransferFailure::NotSecure);
    }
    EXPECT_EQ(plainHits.load(), 0);

    plain.stop();
    listener.join();
}

TEST_F(HttpExchangeTest, FailedTransfersGiveEmptyBodyAndNormalisedJar) {
    const int refusedPort = testing::UnusedPort();
    ASSERT_GT(refusedPort, 0);
    // A listener that never accepts: TCP connects, the TLS handshake never completes.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    server_.On("/stall", server_.Stall());

    const struct {
        std::string url;
        const char* what;
        TransferFailure failure;
    } cases[] = {
        {"https://127.0.0.1:" + std::to_string(refusedPort) + "/", "refused",
         TransferFailure::Refused},
        {"https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/", "no handshake",
         TransferFailure::TimedOut},
        {server_.Url("/stall"), "stalled reply", TransferFailure::TimedOut},
        {"https://no-such-host.invalid/", "unknown host", TransferFailure::NameNotFound},
        {"not a url", "malformed url", TransferFailure::NotSecure},
    };
    for (const auto& c : cases) {
        CookieJar jar(" b=2 ;a = 1; gone=deleted");
        const auto started = std::chrono::steady_clock::now();
        const HttpReply reply = HttpExchange({.url = c.url}, &jar);
        EXPECT_EQ(reply.body, "") << c.what;
        EXPECT_EQ(reply.failure, c.failure) << c.what;
        EXPECT_FALSE(TransferFailureText(reply.failure).empty()) << c.what;
        EXPECT_EQ(jar.Text(), "b=2; a=1") << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15)) << c.what;
    }
    server_.Release();
    close(silent);
}

TEST_F(HttpExchangeTest, TricklingPeerIsCutAtTheWholeExchangeLimit) {
    // Two bytes a second keep the no-progress rule quiet for as long as the peer likes.
    server_.On("/trickle", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "text/plain", [](size_t offset, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                return offset < 40 && sink.write("x", 1);
            });
    });
    SetTransportOptions({.caFile = LoopbackServer::CaFile(),
                         .connectTimeoutMs = 1000,
                         .stallTimeoutMs = 2000,
                         .exchangeTimeoutMs = 4000});
    const auto started = std::chrono::steady_clock::now();
    const HttpReply reply = HttpExchange({.url = server_.Url("/trickle")});
    EXPECT_EQ(reply.body, "");
    EXPECT_EQ(reply.failure, TransferFailure::TimedOut);
    // Cut at the limit, long before the peer would have finished (20 s); the upper bound leaves
    // room for a loaded machine.
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::milliseconds(3900));
    EXPECT_LT(took, std::chrono::milliseconds(15000));
    EXPECT_EQ(TransportOptions{}.exchangeTimeoutMs, 60000);
}

TEST_F(HttpExchangeTest, ReplyBeyondTheSizeLimitFails) {
    constexpr std::size_t kLimit = 16u << 20;
    EXPECT_EQ(TransportOptions{}.maxReplyBytes, kLimit);
    server_.On("/sized", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(std::string(std::stoul(request.get_param_value("n")), 'z'),
                             "text/plain");
    });
    // Without a length announced the body is cut while it arrives.
    server_.On("/endless", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "text/plain", [](size_t offset, httplib::DataSink& sink) {
                const std::string block(1 << 16, 'e');
                return offset < (64u << 20) && sink.write(block.data(), block.size());
            });
    });
    const struct {
        std::string path;
        std::size_t size;
        TransferFailure failure;
    } cases[] = {
        {"/sized?n=" + std::to_string(kLimit), kLimit, TransferFailure::None},
        {"/sized?n=" + std::to_string(kLimit + 1), 0, TransferFailure::TooLarge},
        {"/endless", 0, TransferFailure::TooLarge},
    };
    for (const auto& c : cases) {
        CookieJar jar("a=1");
        const HttpReply reply = HttpExchange({.url = server_.Url(c.path)}, &jar);
        EXPECT_EQ(reply.body.size(), c.size) << c.path;
        EXPECT_EQ(reply.failure, c.failure) << c.path;
        EXPECT_EQ(jar.Text(), "a=1");
    }
}

TEST_F(HttpExchangeTest, ConnectionsAreReusedAcrossExchanges) {
    server_.On("/port", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(std::to_string(request.remote_port), "text/plain");
    });
    std::set<std::string> ports;
    for (int i = 0; i < 5; ++i)
        ports.insert(Body({.url = server_.Url("/port")}));
    EXPECT_EQ(ports.size(), 1u);
    EXPECT_FALSE(ports.begin()->empty());
}

// Exchanges with `url` until one opens no connection: the handle handed out next (the one
// returned last) then holds a kept-alive connection to that server.
void KeepAConnectionTo(const std::string& url) {
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t opened = ConnectionsOpened();
        if (HttpExchange({.url = url}).failure == TransferFailure::None &&
            ConnectionsOpened() == opened) {
            return;
        }
    }
    ADD_FAILURE() << "every exchange opened a connection";
}

// curl sends a request again on a fresh connection when a reused one dies before any reply byte.
// A GET may go twice; a form post, which the service may already have acted on, goes once and
// the exchange fails.
TEST(HttpExchangeResend, OnlyARequestWithoutBodyIsSentAgainWhenItsReusedConnectionDies) {
    const sim::CertificateFiles& certificate = sim::SharedLoopbackCertificate();
    std::atomic<int> posts{0};
    std::atomic<int> gets{0};
    // Every second request on a connection is answered by a reset; the first one is served.
    sim::HttpsServer server([&](const sim::HttpRequest& request) {
        sim::HttpReply reply;
        const int seen = request.method == "POST" ? ++posts : ++gets;
        reply.resetConnection = request.path == "/dies" && seen == 1;
        reply.body = "ok";
        return reply;
    });
    ASSERT_TRUE(server.Start(0, certificate.certFile, certificate.keyFile));
    SetTransportOptions({certificate.certFile, 2000, 2000});
    const std::string base = "https://127.0.0.1:" + std::to_string(server.Port());

    KeepAConnectionTo(base + "/warm");  // the next exchange reuses a kept-alive connection
    const HttpReply post = HttpExchange({.url = base + "/dies", .method = "POST", .body = "a=1"});
    EXPECT_EQ(post.failure, TransferFailure::Broken);
    EXPECT_EQ(posts.load(), 1);

    KeepAConnectionTo(base + "/warm");
    gets = 0;
    const HttpReply get = HttpExchange({.url = base + "/dies"});
    EXPECT_EQ(get.failure, TransferFailure::None);
    EXPECT_EQ(get.body, "ok");
    EXPECT_EQ(gets.load(), 2);

    // A post whose repetition does no harm (a notification) is sent again like a GET.
    KeepAConnectionTo(base + "/warm");
    posts = 0;
    const HttpReply notification = HttpExchange(
        {.url = base + "/dies", .method = "POST", .body = "a=1", .resendOnDeadConnection = true});
    EXPECT_EQ(notification.failure, TransferFailure::None);
    EXPECT_EQ(posts.load(), 2);
    SetTransportOptions({});
}

// A server closes a kept-alive connection left idle (the simulator after 15 s, many servers after
// a few), with a TLS close notice that makes the connection still look alive to curl. A post
// after such a pause (a sign-in after half a minute on the captcha) goes on a fresh connection
// instead of failing on the closed one.
TEST(HttpExchangeResend, APostAfterAPauseTheServerClosedTheConnectionInGoesThrough) {
    const sim::CertificateFiles& certificate = sim::SharedLoopbackCertificate();
    std::atomic<int> posts{0};
    sim::HttpsServer server([&](const sim::HttpRequest& request) {
        posts += request.method == "POST" ? 1 : 0;
        sim::HttpReply reply;
        reply.body = "ok";
        return reply;
    });
    server.SetIdleTimeout(std::chrono::milliseconds(50));
    ASSERT_TRUE(server.Start(0, certificate.certFile, certificate.keyFile));
    TransportOptions options{certificate.certFile, 2000, 2000};
    options.keptConnectionIdleLimitMs = 1000;
    SetTransportOptions(options);
    const std::string base = "https://127.0.0.1:" + std::to_string(server.Port());

    KeepAConnectionTo(base + "/warm");
    // The pause is what is tested: the connection idles past the server's limit and the client's.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const HttpReply post = HttpExchange({.url = base + "/form", .method = "POST", .body = "a=1"});
    EXPECT_EQ(post.failure, TransferFailure::None);
    EXPECT_EQ(post.body, "ok");
    EXPECT_EQ(posts.load(), 1);
    SetTransportOptions({});
}

// The pool keeps as many handles, each with its connection, as exchanges ran at once: a second
// round of as many concurrent exchanges (more than a fixed small pool would keep) opens none.
TEST(HttpExchangePool, ARepeatedRoundOfManyConcurrentExchangesOpensNoConnection) {
    constexpr int kThreads = 40;
    const sim::CertificateFiles& certificate = sim::SharedLoopbackCertificate();
    std::mutex mutex;
    std::condition_variable arrived;
    int waiting = 0;
    // Each round's replies wait until all its requests are in, so that they really run at once.
    sim::HttpsServer server([&](const sim::HttpRequest& request) {
        sim::HttpReply reply;
        reply.body = "ok";
        if (request.path != "/round") {
            return reply;
        }
        std::unique_lock lock(mutex);
        const int round = (++waiting - 1) / kThreads;
        arrived.notify_all();
        arrived.wait_for(lock, std::chrono::seconds(10),
                         [&] { return waiting >= (round + 1) * kThreads; });
        return reply;
    });
    ASSERT_TRUE(server.Start(0, certificate.certFile, certificate.keyFile));
    SetTransportOptions({certificate.certFile, 5000, 5000, 20000});
    const std::string base = "https://127.0.0.1:" + std::to_string(server.Port());
    const std::string url = base + "/round";
    KeepAConnectionTo(base + "/warm");
    auto concurrentRound = [&] {
        std::atomic<int> answered{0};
        {
            std::vector<std::jthread> threads;
            for (int i = 0; i < kThreads; ++i) {
                threads.emplace_back([&] { answered += HttpExchange({.url = url}).body == "ok"; });
            }
        }
        return answered.load();
    };
    ASSERT_EQ(concurrentRound(), kThreads);
    const std::uint64_t opened = ConnectionsOpened();
    ASSERT_EQ(concurrentRound(), kThreads);
    EXPECT_EQ(ConnectionsOpened(), opened);
    SetTransportOptions({});
}

TEST_F(HttpExchangeTest, HostileRepliesAndInputsDoNotCrash) {
    const std::string binary = "ok\0\xFF\xFE\xC0"s + "tail";
    server_.On("/binary", [&binary](const httplib::Request&, httplib::Response& response) {
        response.set_content(binary, "application/octet-stream");
    });
    server_.On("/huge-header", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "big=" + std::string(1 << 20, 'x'));
        response.set_content("body", "text/plain");
    });
    server_.On("/empty", [](const httplib::Request&, httplib::Response&) {});

    CookieJar jar("a=1");
    const std::string reply = Body({.url = server_.Url("/binary")}, &jar);
    EXPECT_EQ(reply, binary);  // raw bytes, NULs included
    EXPECT_EQ(Utf8ToLocal(reply), "ok");

    EXPECT_EQ(Body({.url = server_.Url("/empty")}, &jar), "");
    EXPECT_EQ(jar.Text(), "a=1");

    // A 1 MB header line is more than the client takes: a failed transfer.
    EXPECT_EQ(Body({.url = server_.Url("/huge-header")}, &jar), "");
    EXPECT_EQ(jar.Text().find("big="), std::string::npos);

    const std::string bigRequestLine = "X-Big: " + std::string(1 << 20, 'y');
    Body({.url = server_.Url("/echo"), .headers = bigRequestLine}, &jar);
    EXPECT_EQ(jar.Text(), "a=1");

    // A bad jar (malformed UTF-8, a line break) still goes out as one header line.
    CookieJar badJar("k=\xFF\xFE; evil=1\r\nX-Injected: 1");
    const std::string echoed = Body({.url = server_.Url("/echo")}, &badJar);
    const std::set<std::string> lines = EchoedHeaders(echoed);
    EXPECT_EQ(lines.count("X-Injected: 1"), 0u) << echoed;
    EXPECT_EQ(lines.count("Cookie: k=\xFF\xFE; evil=1X-Injected: 1"), 1u) << echoed;
}

TEST_F(HttpExchangeTest, ConcurrentExchangesLoseNoCookieMerge) {
    server_.On("/set", [](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.get_param_value("name");
        const std::string value = request.get_param_value("value");
        response.set_header("Set-Cookie", name + "=" + value + "; Path=/");
        response.set_content(request.get_header_value("Cookie"), "text/plain");
    });
    SetTransportOptions({LoopbackServer::CaFile(), 20000, 20000});  // a busy machine is no fault
    CookieJar jar("shared=0");
    constexpr int kThreads = 8;
    constexpr int kRounds = 25;
    std::atomic<int> badReplies{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                const std::string url =
                    server_.Url("/set?name=t" + std::to_string(t) + "&value=" + std::to_string(i));
                const std::string sent = Body({.url = url}, &jar);
                if (sent.find("shared=0") == std::string::npos)
                    ++badReplies;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(badReplies.load(), 0);
    const std::string merged = jar.Text();
    for (int t = 0; t < kThreads; ++t) {
        const std::string entry = "t" + std::to_string(t) + "=" + std::to_string(kRounds - 1);
        EXPECT_NE(merged.find(entry), std::string::npos) << merged;
    }
    EXPECT_EQ(SplitText(merged, "; ").size(), static_cast<size_t>(kThreads + 1)) << merged;
}

}  // namespace
}  // namespace lunvex
