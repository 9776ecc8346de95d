// Each fault does what it says to the endpoint it is set on, for as many requests as it is
// set for, and nothing to the others.
#include <algorithm>

#include "HttpsFetch.h"
#include "SimFixture.h"

namespace lunvex::sim::testing {
namespace {

class Faults : public SimulatorTest {
protected:
    Fetched CheckUser(long timeoutMs = 5000) {
        return Fetch(sim.CaFile(), {.url = sim.BaseUrl() + "/otn/login/checkUser",
                                    .body = "_json_att=",
                                    .timeoutMs = timeoutMs});
    }
};

TEST_F(Faults, EachKindSpoilsTheReplyItsOwnWay) {
    const Fetched normal = CheckUser();
    ASSERT_EQ(normal.status, 200);
    ASSERT_NE(normal.body.find("\"flag\":false"), std::string::npos);
    std::string apostrophes = normal.body;
    std::replace(apostrophes.begin(), apostrophes.end(), '"', '\'');

    struct Case {
        std::string what;
        Fault fault;
        std::function<void(const Fetched&)> check;
    };
    const std::vector<Case> cases = {
        {"latency",
         {.kind = FaultKind::Latency, .delayMs = 300},
         [&](const Fetched& f) {
             EXPECT_GE(f.elapsed.count(), 300);
             EXPECT_EQ(f.body, normal.body);
         }},
        {"server error",
         {.kind = FaultKind::ServerError},
         [](const Fetched& f) {
             EXPECT_EQ(f.status, 500);
             EXPECT_NE(f.body.find("<title>500 Internal Server Error</title>"), std::string::npos);
         }},
        {"empty body",
         {.kind = FaultKind::EmptyBody},
         [](const Fetched& f) {
             EXPECT_EQ(f.code, CURLE_OK);
             EXPECT_EQ(f.status, 200);
             EXPECT_EQ(f.body, "");
         }},
        {"reset",
         {.kind = FaultKind::ConnectionReset},
         [](const Fetched& f) {
             EXPECT_TRUE(f.code == CURLE_RECV_ERROR || f.code == CURLE_GOT_NOTHING ||
                         f.code == CURLE_SSL_CONNECT_ERROR)
                 << curl_easy_strerror(f.code);
             EXPECT_EQ(f.status, 0);
             EXPECT_EQ(f.body, "");
         }},
        {"truncated",
         {.kind = FaultKind::TruncatedJson},
         [&](const Fetched& f) {
             EXPECT_EQ(f.body, normal.body.substr(0, normal.body.size() / 2));
         }},
        {"malformed",
         {.kind = FaultKind::MalformedJson},
         [&](const Fetched& f) { EXPECT_EQ(f.body, apostrophes); }},
        {"messages",
         {.kind = FaultKind::MessagesError, .message = "非法请求"},
         [](const Fetched& f) {
             EXPECT_NE(f.body.find("\"status\":false"), std::string::npos);
             EXPECT_NE(f.body.find("\"messages\":[\"非法请求\"]"), std::string::npos);
         }},
        {"messages by default",
         {.kind = FaultKind::MessagesError},
         [](const Fetched& f) {
             EXPECT_NE(f.body.find("\"messages\":[\"系统繁忙，请稍后重试！\"]"), std::string::npos);
         }},
        {"busy",
         {.kind = FaultKind::ServiceBusy},
         [](const Fetched& f) {
             EXPECT_EQ(f.status, 200);
             EXPECT_NE(f.body.find("网络可能存在问题，请您重试一下！"), std::string::npos);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.SetFault("/otn/login/checkUser", c.fault);
        c.check(CheckUser());
        sim.ClearFaults();
        EXPECT_EQ(CheckUser().body, normal.body);
    }
}

TEST_F(Faults, ReplySlowerThanTheTimeOutFailsTheTransfer) {
    sim.SetFault("/otn/login/checkUser", {.kind = FaultKind::SlowerThanTimeout, .delayMs = 1500});
    const Fetched slow = CheckUser(400);
    EXPECT_EQ(slow.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_LT(slow.elapsed.count(), 1500);
    // The client's own stall time-out gives up the same way.
    SetTransportOptions({.caFile = sim.CaFile(), .connectTimeoutMs = 2000, .stallTimeoutMs = 1000});
    EXPECT_NE(client->CheckSession(), SessionState::kSignedIn);
}

TEST_F(Faults, FaultsHitTheirPathAndCountOfRequestsOnly) {
    sim.SetFault("/otn/login/checkUser", {.kind = FaultKind::ServerError, .times = 2});
    const std::string query = sim.BaseUrl() +
                              "/otn/leftTicket/query?leftTicketDTO.train_date=" + date +
                              "&leftTicketDTO.from_station=VNP&leftTicketDTO.to_station=AOH&"
                              "purpose_codes=ADULT";
    EXPECT_EQ(Fetch(sim.CaFile(), {.url = query}).status, 200);
    EXPECT_EQ(CheckUser().status, 500);
    EXPECT_EQ(CheckUser().status, 500);
    EXPECT_EQ(CheckUser().status, 200);
    // A fault that replaces the reply leaves the service's state alone.
    SignIn();
    sim.SetFault("/otn/leftTicket/submitOrderRequest", {.kind = FaultKind::EmptyBody});
    const ServiceStatus submitted = client->SubmitOrderRequest({QueryTrain("G101").secretStr,
                                                                lunvex::testing::TestDate(date),
                                                                {"北京南", "VNP"},
                                                                {"上海虹桥", "AOH"}});
    ASSERT_FALSE(submitted.has_value());
    EXPECT_EQ(submitted.error().kind, ServiceErrorKind::kUnrecognised);
    EXPECT_FALSE(client->LoadBookingPage().has_value());
}

TEST_F(Faults, LostReplyComesAfterTheOrderIsMade) {
    SignIn();
    const std::string confirm = "/otn/confirmPassenger/confirmSingleForQueue";
    sim.SetFault(confirm, {.kind = FaultKind::ReplyLost});
    const std::string attempt = Attempt({.train = QueryTrain("G101")});
    EXPECT_TRUE(attempt.starts_with("ConfirmSingleForQueue: ")) << attempt;  // no answer
    // The confirmation was served: the order stands although its answer never came.
    const std::vector<OrderInfo> orders = sim.Orders(UserName);
    ASSERT_EQ(orders.size(), 1u);
    // The client did not send the confirmation again on its own.
    std::size_t confirmations = 0;
    for (const LoggedRequest& request : sim.RequestLog()) {
        confirmations += request.path == confirm ? 1 : 0;
    }
    EXPECT_EQ(confirmations, 1u);
    EXPECT_EQ(orders[0].state, "unpaid");
    EXPECT_FALSE(client->QueryOrderWaitTime(token).value_or("").empty());
}

TEST_F(Faults, OneInNHitsEveryNthRequestFromTheFirst) {
    sim.SetFault("/otn/login/checkUser", {.kind = FaultKind::ServerError, .oneIn = 3});
    std::vector<int> statuses;
    for (int i = 0; i < 7; ++i) {
        statuses.push_back(CheckUser().status);
    }
    EXPECT_EQ(statuses, (std::vector<int>{500, 200, 200, 500, 200, 200, 500}));
}

}  // namespace
}  // namespace lunvex::sim::testing
