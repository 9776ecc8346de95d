// When a travel date goes on sale: the presale period counted back from the date, at the sale
// time of the station the train leaves from, on the service's clock. Before it the query for
// the date is refused, a train whose station has not opened yet is listed unsold, and an order
// request for the date is refused; the controls under /sim/ set the same from outside.
#include <chrono>

#include "SimFixture.h"
#include "sim/service/ServiceClock.h"
#include "sim/service/ServiceTexts.h"
#include "util/TextOps.h"

namespace lunvex::sim::testing {
namespace {

using namespace std::chrono_literals;

class SaleOpenings : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        travel = sim.DateFromToday(10);
        sim.AddTrain(travel, "VNP", "AOH", G101());
        sim.AddTrain(travel, "BJP", "SHH", T109());
        sim.SetPresaleDays(15);
        sim.SetSaleTime(10h);
        sim.SetStationSaleTime("VNP", 8h + 30min);
    }

    // `days` after the travel date (negative: before), "yyyy-MM-dd".
    std::string TravelPlus(int days) const {
        return ServiceClock::DateText(*ServiceClock::ParseDate(travel) + std::chrono::days(days));
    }

    // Runs the service's clock so that it shows `dateTime` (service time) now.
    void SetServiceTime(const std::string& dateTime) {
        const auto moment = ServiceClock::ParseDateTime(dateTime);
        ASSERT_TRUE(moment.has_value()) << dateTime;
        sim.SetClockOffset(std::chrono::duration_cast<std::chrono::milliseconds>(
            *moment - std::chrono::system_clock::now()));
    }

    ServiceResult<std::vector<TrainRecord>> Query(const std::string& from, const std::string& to) {
        return client->QueryTickets(
            {lunvex::testing::TestDate(travel), {"", from}, {"", to}, false});
    }

    std::string RawQuery(const std::string& from, const std::string& to) {
        return HttpExchange({.url = sim.BaseUrl() +
                                    "/otn/leftTicket/query?leftTicketDTO.train_date=" + travel +
                                    "&leftTicketDTO.from_station=" + from +
                                    "&leftTicketDTO.to_station=" + to + "&purpose_codes=ADULT",
                             .headers = TicketQueryHeaders(sim.BaseUrl())})
            .body;
    }

    std::string Control(const std::string& pathAndQuery) {
        return HttpExchange({.url = sim.BaseUrl() + pathAndQuery}).body;
    }

    std::string travel;
};

// With 15 days, the 15th day counting the opening day: the travel date opens 14 days before it.
TEST_F(SaleOpenings, EachStationOpensTheDateAtItsOwnSaleTime) {
    const std::string openingDay = TravelPlus(-14);
    EXPECT_EQ(sim.SaleOpening(travel, "VNP"), openingDay + " 08:30:00");
    EXPECT_EQ(sim.SaleOpening(travel, "BJP"), openingDay + " 10:00:00");
    EXPECT_EQ(sim.SaleOpening(travel, "AOH"), openingDay + " 10:00:00") << "the common sale time";
    EXPECT_EQ(sim.SaleOpening("2020-02-30", "VNP"), "");
}

// A query between the cities lists every station's trains once one of them has opened the
// date; a train whose station opens later is listed without a booking key, saying when.
TEST_F(SaleOpenings, QueriesAreRefusedUntilAStationOfTheCityOpens) {
    const std::string openingDay = TravelPlus(-14);
    struct Case {
        const char* name;
        std::string serviceTime;
        bool answered;
        bool g101Sold;  // 北京南's train
        bool t109Sold;  // 北京's train
    };
    const std::vector<Case> cases = {
        {"the day before the opening day", TravelPlus(-15) + " 23:59:00", false, false, false},
        {"a minute before 北京南 opens", openingDay + " 08:29:00", false, false, false},
        {"北京南 open, 北京 not yet", openingDay + " 08:31:00", true, true, false},
        {"both open", openingDay + " 10:01:00", true, true, true},
        {"the travel day", travel + " 23:00:00", true, true, true},
        {"the day after", TravelPlus(1) + " 00:01:00", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetServiceTime(c.serviceTime);
        for (const auto& [from, to] : {std::pair{"BJP", "SHH"}, std::pair{"VNP", "AOH"}}) {
            const auto trains = Query(from, to);
            if (!c.answered) {
                ASSERT_FALSE(trains.has_value()) << from;
                EXPECT_EQ(trains.error().message, texts::NotInPresale);
                EXPECT_EQ(trains.error().kind, ServiceErrorKind::kNotOnSale);
                continue;
            }
            ASSERT_TRUE(trains.has_value()) << from << ": " << trains.error().message;
            ASSERT_EQ(trains->size(), 2u) << from;
            for (const TrainRecord& train : *trains) {
                const bool sold = train.trainCode == "G101" ? c.g101Sold : c.t109Sold;
                EXPECT_EQ(!train.secretStr.empty(), sold) << train.trainCode;
                EXPECT_EQ(train.canBuy, sold ? "Y" : "IS_TIME_NOT_BUY") << train.trainCode;
            }
        }
        if (c.answered && !c.t109Sold) {
            EXPECT_NE(RawQuery("BJP", "SHH").find("|10点00分起售|"), std::string::npos);
        }
    }
}

// The key came while the date was on sale; once the period is shorter the date is no longer on
// sale and the order request is refused, until it is again.
TEST_F(SaleOpenings, AnOrderRequestForADateNotOnSaleIsRefused) {
    SetServiceTime(TravelPlus(-14) + " 10:01:00");
    SignIn();
    const auto train = client->QueryTicketsForGrab(
        {lunvex::testing::TestDate(travel), {"", "VNP"}, {"", "AOH"}}, "G101");
    ASSERT_TRUE(train.has_value()) << train.error().message;
    sim.SetPresaleDays(14);
    const ServiceStatus refused = client->SubmitOrderRequest({train->secretStr,
                                                              lunvex::testing::TestDate(travel),
                                                              {"北京南", "VNP"},
                                                              {"上海虹桥", "AOH"}});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, ServiceErrorKind::kRefused);
    EXPECT_EQ(refused.error().message, texts::OrderNotInPresale);
    EXPECT_TRUE(sim.Orders(UserName).empty());

    sim.SetPresaleDays(15);
    EXPECT_EQ(PlaceOrder(*client, travel, {.train = *train}, 3, orderId, token), "成功");
}

// The same settings from outside, as a test of the standalone simulator drives them; a bad
// value sets nothing.
TEST_F(SaleOpenings, ControlsSetThePeriodSaleTimesAndClock) {
    const std::string sale =
        Control("/sim/sale?presaleDays=20&saleTime=07:05&station=BJP&date=" + travel);
    EXPECT_NE(sale.find("\"set\":true"), std::string::npos) << sale;
    EXPECT_NE(sale.find("\"presaleDays\":20"), std::string::npos) << sale;
    EXPECT_NE(sale.find("\"opensAt\":\"" + TravelPlus(-19) + " 07:05:00\""), std::string::npos)
        << sale;
    EXPECT_EQ(sim.SaleOpening(travel, "BJP"), TravelPlus(-19) + " 07:05:00");
    EXPECT_EQ(sim.SaleOpening(travel, "VNP"), TravelPlus(-19) + " 08:30:00");
    EXPECT_NE(Control("/sim/sale?saleTime=06:00").find("\"set\":true"), std::string::npos);
    EXPECT_EQ(sim.SaleOpening(travel, "AOH"), TravelPlus(-19) + " 06:00:00");

    for (const char* bad : {"/sim/sale?presaleDays=0", "/sim/sale?presaleDays=366&saleTime=07:00",
                            "/sim/sale?saleTime=24:00", "/sim/sale?saleTime=7:00",
                            "/sim/sale?presaleDays=2&date=2020-02-30"}) {
        EXPECT_NE(Control(bad).find("\"set\":false"), std::string::npos) << bad;
    }
    EXPECT_EQ(sim.SaleOpening(travel, "AOH"), TravelPlus(-19) + " 06:00:00") << "nothing set";

    const auto shown = [](const std::string& reply) {
        return ServiceClock::ParseDateTime(TextBetween(reply, "\"now\":\"", "\""));
    };
    const auto before = shown(Control("/sim/clock"));
    const auto after = shown(Control("/sim/clock?advance=86400"));
    ASSERT_TRUE(before && after);
    EXPECT_GE(*after - *before, 86400s);
    EXPECT_LE(*after - *before, 86400s + 5s);
    EXPECT_EQ(sim.DateFromToday(0), ServiceClock::DateText(*after));
    EXPECT_NE(Control("/sim/clock?advance=-1").find("\"set\":false"), std::string::npos);
    EXPECT_NE(Control("/sim/clock?offset=0").find("\"set\":true"), std::string::npos);
    EXPECT_LE(*shown(Control("/sim/clock")) - *before, 5s);
}

}  // namespace
}  // namespace lunvex::sim::testing
