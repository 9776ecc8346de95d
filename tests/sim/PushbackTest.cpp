// The service pushing back: an address that queries too often is sent to the error page, the
// counts a query shows come from a cache behind the real stock, and the station list moves.
#include <gtest/gtest.h>

#include <functional>

#include "HttpsFetch.h"
#include "SimFixture.h"

namespace lunvex::sim::testing {
namespace {

class Pushback : public SimulatorTest {
protected:
    std::string QueryUrl() const {
        return sim.BaseUrl() + "/otn/leftTicket/query?leftTicketDTO.train_date=" + date +
               "&leftTicketDTO.from_station=VNP&leftTicketDTO.to_station=AOH&"
               "purpose_codes=ADULT";
    }

    std::string Location(const Fetched& fetched) const {
        for (const std::string& line : fetched.headerLines) {
            if (line.rfind("Location: ", 0) == 0) {
                return line.substr(10);
            }
        }
        return {};
    }
};

TEST_F(Pushback, QueriesPastTheLimitAreRedirectedToTheErrorPage) {
    sim.SetQueryLimit(
        {.limit = 3, .window = std::chrono::minutes(1), .firstBan = std::chrono::minutes(1)});
    for (int i = 0; i < 3; ++i) {
        const Fetched fetched = Fetch(sim.CaFile(), {.url = QueryUrl()});
        ASSERT_EQ(fetched.status, 200) << i;
        EXPECT_NE(fetched.body.find("G101"), std::string::npos);
    }
    const Fetched throttled = Fetch(sim.CaFile(), {.url = QueryUrl()});
    EXPECT_EQ(throttled.status, 302);
    EXPECT_EQ(Location(throttled), sim.BaseUrl() + "/otn/view/error.html");
    EXPECT_EQ(throttled.body.find("G101"), std::string::npos);
    // During the ban every query is redirected; other requests are served.
    EXPECT_EQ(Fetch(sim.CaFile(), {.url = QueryUrl()}).status, 302);
    const Fetched page = Fetch(sim.CaFile(), {.url = sim.BaseUrl() + "/otn/view/error.html"});
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(
        Fetch(sim.CaFile(), {.url = sim.BaseUrl() + "/otn/login/checkUser", .post = true}).status,
        200);
    // Lifting the limit ends the ban.
    sim.SetQueryLimit({});
    EXPECT_EQ(Fetch(sim.CaFile(), {.url = QueryUrl()}).status, 200);
}

TEST_F(Pushback, AnOrderFromCachedStockMeetsNoTickets) {
    sim.SetStockLag(std::chrono::minutes(10));
    SignIn();
    ASSERT_EQ(QueryTrain("G101").secondClassCount, "有");  // the cache takes the stock now
    ASSERT_TRUE(sim.SetSeatCount(date, "G101", "O", "无"));
    const TrainRecord cached = QueryTrain("G101");
    EXPECT_EQ(cached.secondClassCount, "有");
    EXPECT_EQ(sim.SeatCount(date, "G101", "O"), "无");
    EXPECT_NE(Attempt({.train = cached}).find("余票不足！"), std::string::npos);
    EXPECT_TRUE(sim.Orders(UserName).empty());
    // Without the lag the query shows the real stock at once.
    sim.SetStockLag(std::chrono::milliseconds(0));
    EXPECT_EQ(QueryTrain("G101").secondClassCount, "无");
}

TEST_F(Pushback, TheStationListIsVersionedAndMoves) {
    const auto version = [&] {
        const std::string page =
            Fetch(sim.CaFile(), {.url = sim.BaseUrl() + "/otn/leftTicket/init"}).body;
        const std::string marker = "station_name.js?station_version=";
        const std::size_t at = page.find(marker);
        return at == std::string::npos
                   ? std::string()
                   : page.substr(at + marker.size(), page.find('"', at) - at - marker.size());
    };
    const auto list = [&](const std::string& v) {
        return Fetch(sim.CaFile(),
                     {.url = sim.BaseUrl() +
                             "/otn/resources/js/framework/station_name.js?station_version=" + v})
            .body;
    };
    const std::string first = version();
    ASSERT_EQ(first, sim.StationListVersion());
    const std::string before = list(first);
    EXPECT_TRUE(before.starts_with("var station_names ='@bjb|北京北|VAP|beijingbei|bjb|0@"));
    EXPECT_NE(before.find("@bjn|北京南|VNP|beijingnan|bjn|3@"), std::string::npos);

    sim.PutStation("VNP", "北京大兴南", "beijingdaxingnan", "bjdxn");
    sim.PutStation("ZZZ", "新开站", "xinkaizhan", "xkz");
    const std::string second = version();
    EXPECT_GT(second, first);
    const std::string after = list(second);
    EXPECT_NE(after.find("@bjn|北京大兴南|VNP|beijingdaxingnan|bjdxn|3@"), std::string::npos);
    EXPECT_EQ(after.find("|北京南|"), std::string::npos);
    EXPECT_TRUE(after.ends_with("|新开站|ZZZ|xinkaizhan|xkz|" +
                                std::to_string(std::count(after.begin(), after.end(), '@') - 1) +
                                "';"));
    // The query names the station by its new name.
    const Fetched query = Fetch(sim.CaFile(), {.url = QueryUrl()});
    EXPECT_NE(query.body.find("\"VNP\":\"北京大兴南\""), std::string::npos) << query.body;
}

// The client reads a throttling answer (the redirect to the error page, or the service's "too
// frequent" message) as such, apart from other failed queries, and gives no train from it.
TEST_F(Pushback, TheClientTellsThrottlingFromOtherFailures) {
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::string result;
    } cases[] = {
        {"clean", [] {}, "成功"},
        {"redirected",
         [&] {
             sim.SetQueryLimit({.limit = 1, .window = std::chrono::minutes(1)});
             QueryTrain("G101");
         },
         "查询过于频繁"},
        {"too frequent",
         [&] {
             sim.SetFault("/otn/leftTicket/query", {.kind = FaultKind::MessagesError,
                                                    .message = "您的操作过于频繁，请稍后重试！"});
         },
         "查询过于频繁"},
        {"busy", [&] { sim.SetFault("/otn/leftTicket/query", {.kind = FaultKind::MessagesError}); },
         "系统繁忙，请稍后重试！"},
    };
    for (const auto& c : cases) {
        sim.SetQueryLimit({});
        sim.ClearFaults();
        c.arrange();
        const ServiceResult<TrainRecord> train = client->QueryTicketsForGrab(
            {lunvex::testing::TestDate(date), {"", "VNP"}, {"", "AOH"}}, "G101");
        EXPECT_EQ(Outcome(train), c.result) << c.what;
        EXPECT_EQ(train && train->trainCode == "G101", c.result == "成功") << c.what;
    }
}

}  // namespace
}  // namespace lunvex::sim::testing
