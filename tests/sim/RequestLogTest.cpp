// The request log holds each request as it came: method, path, raw query, every header line
// in order and unchanged, and the body; requests of one kept-alive connection each appear.
#include "RawTls.h"
#include "SimFixture.h"

namespace lunvex::sim::testing {
namespace {

// Writes the requests byte by byte as text, since an HTTP client library would choose its own
// header spelling and spacing. Two requests share one connection and must give two separate
// entries.
TEST_F(SimulatorTest, RequestLogIsExactlyWhatArrived) {
    RawTls connection(sim.Port(), sim.CaFile());
    ASSERT_TRUE(connection.Connected());
    const std::string body = "_json_att=&name=%E5%8C%97+x";
    // The Referer line has no space after its colon, and X-Odd has doubled and trailing spaces;
    // both must be logged just so.
    ASSERT_TRUE(
        connection.Send("POST /otn/login/checkUser HTTP/1.1\r\n"
                        "Host: 127.0.0.1\r\n"
                        "Referer:https://127.0.0.1/otn/login/init\r\n"
                        "X-Odd:   two  spaces \r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body));
    const std::string first = connection.ReadReply();
    EXPECT_EQ(first.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << first;
    // Reading the first reply to its end leaves the connection ready for this request. The %2B and
    // the + in its query must stay undecoded.
    ASSERT_TRUE(connection.Send("GET /otn/leftTicket/query?leftTicketDTO.train_date=" + date +
                                "&purpose_codes=ADULT&x=%2B+ HTTP/1.1\r\nHost: h\r\n\r\n"));
    EXPECT_FALSE(connection.ReadReply().empty()) << "the connection stays open";

    const std::vector<LoggedRequest> log = sim.RequestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].path, "/otn/login/checkUser");
    EXPECT_EQ(log[0].query, "");
    EXPECT_EQ(log[0].headers,
              (std::vector<std::string>{
                  "Host: 127.0.0.1", "Referer:https://127.0.0.1/otn/login/init",
                  "X-Odd:   two  spaces ", "Content-Type: application/x-www-form-urlencoded",
                  "Content-Length: " + std::to_string(body.size())}));
    EXPECT_EQ(log[0].body, body);
    EXPECT_EQ(log[1].method, "GET");
    EXPECT_EQ(log[1].path, "/otn/leftTicket/query");
    EXPECT_EQ(log[1].query, "leftTicketDTO.train_date=" + date + "&purpose_codes=ADULT&x=%2B+");
    EXPECT_EQ(log[1].headers, std::vector<std::string>{"Host: h"});
    EXPECT_EQ(log[1].body, "");

    sim.ClearRequestLog();
    EXPECT_TRUE(sim.RequestLog().empty());
}

// The body is 5,010 bytes, 10 for the name with its equals sign and 5,000 of filler.
TEST_F(SimulatorTest, LongBodiesAfterExpectContinueArriveWhole) {
    // libcurl asks "Expect: 100-continue" before a large body.
    std::string body = "_json_att=";
    body.append(5000, 'a');
    const std::string reply = Exchange("/otn/login/checkUser", body);
    // Nobody has signed in, so the check answers false; what matters is that the request was
    // understood.
    EXPECT_NE(reply.find("\"flag\":false"), std::string::npos);
    const std::vector<LoggedRequest> log = sim.RequestLog();
    // The pause before the body must not split the request into two entries.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].body, body);
}

// Covers broken request lines and lengths, a body without a stated length, an unknown path and a
// wrong method, each with its own status.
TEST_F(SimulatorTest, MalformedRequestsAreAnsweredWithoutReachingTheService) {
    struct Case {
        std::string bytes;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"NONSENSE\r\n\r\n", "400"},
        {"GET otn HTTP/1.1\r\n\r\n", "400"},
        {"POST /otn/login/checkUser HTTP/1.1\r\nContent-Length: x\r\n\r\n", "400"},
        {"POST /otn/login/checkUser HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "411"},
        {"GET /otn/nowhere HTTP/1.1\r\n\r\n", "404"},
        {"GET /otn/login/checkUser HTTP/1.1\r\n\r\n", "405"},
    };
    for (const Case& c : cases) {
        // Each case gets a new connection, so whatever the server does with one after refusing a
        // request cannot disturb the next.
        RawTls connection(sim.Port(), sim.CaFile());
        ASSERT_TRUE(connection.Send(c.bytes));
        const std::string reply = connection.ReadReply();
        // Twelve characters are the nine of "HTTP/1.1 " and the three-digit status.
        EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 " + c.status) << c.bytes;
    }
}

}  // namespace
}  // namespace lunvex::sim::testing
