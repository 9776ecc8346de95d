// A query between two cities lists the trains of every station of each city, each row naming
// its own stations, and a row's booking key orders that train between its own stations; the
// demo has two stations in each of 北京 and 上海 with trains on every date of the period.
#include <set>

#include "SimFixture.h"
#include "sim/service/ServiceTexts.h"

namespace lunvex::sim::testing {
namespace {

using namespace std::chrono_literals;

TrainSpec Spec(const std::string& code, const std::string& depart) {
    TrainSpec spec = G101();
    spec.code = code;
    spec.departTime = depart;
    return spec;
}

class CityQueries : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();  // G101 北京南→上海虹桥, T109 北京→上海
        sim.AddTrain(date, "VNP", "SHH", Spec("G143", "07:50"));
        sim.AddTrain(date, "BXP", "IZQ", Spec("G79", "10:00"));  // 北京西→广州南: another city
        sim.AddTrain(date, "AOH", "VNP", Spec("G102", "06:43"));  // the other way
    }

    std::vector<TrainRecord> Query(const std::string& from, const std::string& to) {
        std::vector<TrainRecord> trains;
        EXPECT_EQ(OutcomeInto(client->QueryTickets(
                                  {lunvex::testing::TestDate(date), {"", from}, {"", to}, false}),
                              trains),
                  "成功")
            << from << "→" << to;
        return trains;
    }
};

TEST_F(CityQueries, EveryStationOfBothCitiesWithItsOwnStations) {
    struct Row {
        std::string code, fromCode, fromName, toCode, toName;
        bool operator==(const Row&) const = default;
    };
    // By departure time.
    const std::vector<Row> expected = {
        {"G101", "VNP", "北京南", "AOH", "上海虹桥"},
        {"G143", "VNP", "北京南", "SHH", "上海"},
        {"T109", "BJP", "北京", "SHH", "上海"},
    };
    struct Case {
        const char* name;
        std::string from, to;
    };
    const Case cases[] = {
        {"city to city", "BJP", "SHH"},
        {"one station each", "VNP", "AOH"},
        {"station to city", "BXP", "SHH"},
    };
    for (const Case& c : cases) {
        std::vector<Row> rows;
        for (const TrainRecord& t : Query(c.from, c.to)) {
            rows.push_back({t.trainCode, t.fromStationCode, t.fromStationName, t.toStationCode,
                            t.toStationName});
            EXPECT_FALSE(t.secretStr.empty()) << c.name << " " << t.trainCode;
        }
        EXPECT_EQ(rows, expected) << c.name;
    }
    const std::vector<TrainRecord> back = Query("SHH", "BJP");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].trainCode, "G102");
    EXPECT_TRUE(Query("BJP", "NJH").empty()) << "no train to 南京";
}

// A row of the city query orders between the row's own stations: the queue count names them,
// the order holds them.
TEST_F(CityQueries, ARowOfTheCityQueryOrdersItsOwnStations) {
    SignIn();
    const auto train = client->QueryTicketsForGrab(
        {lunvex::testing::TestDate(date), {"", "BJP"}, {"", "SHH"}}, "G143");
    ASSERT_TRUE(train.has_value()) << train.error().message;
    EXPECT_EQ(train->fromStationCode, "VNP");
    EXPECT_EQ(train->toStationCode, "SHH");
    EXPECT_EQ(Attempt({.train = *train, .from = {"北京", "BJP"}, .to = {"上海", "SHH"}}), "成功");
    const std::vector<OrderInfo> orders = sim.Orders(UserName);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].trainCode, "G143");
    EXPECT_EQ(orders[0].fromTelecode, "VNP");
    EXPECT_EQ(orders[0].toTelecode, "SHH");
}

class DemoCities : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.Start());
        SetTransportOptions(
            {.caFile = sim.CaFile(), .connectTimeoutMs = 5000, .stallTimeoutMs = 5000});
        client = std::make_unique<TicketClient>(sim.BaseUrl(), jar);
    }

    Simulator sim{Simulator::Options{.scenario = "demo"}};
    CookieJar jar;
    std::unique_ptr<TicketClient> client;
};

// On every date of the period, and on the week after it once its dates open, 北京 to 上海
// leaves from two stations and arrives at two.
TEST_F(DemoCities, BeijingToShanghaiFromTwoStationsToTwoOnEveryDate) {
    const std::string firstAfterPeriod = sim.DateFromToday(30);
    const std::string lastDemoDate = sim.DateFromToday(36);
    for (int day : {0, 1, 14, 29}) {
        const std::string date = sim.DateFromToday(day);
        std::vector<TrainRecord> trains;
        ASSERT_EQ(
            OutcomeInto(client->QueryTickets(
                            {lunvex::testing::TestDate(date), {"", "BJP"}, {"", "SHH"}, false}),
                        trains),
            "成功")
            << date;
        std::set<std::string> from, to;
        for (const TrainRecord& t : trains) {
            from.insert(t.fromStationCode);
            to.insert(t.toStationCode);
        }
        EXPECT_GE(from.size(), 2u) << date;
        EXPECT_GE(to.size(), 2u) << date;
    }
    std::vector<TrainRecord> trains;
    EXPECT_EQ(
        OutcomeInto(
            client->QueryTickets(
                {lunvex::testing::TestDate(firstAfterPeriod), {"", "BJP"}, {"", "SHH"}, false}),
            trains),
        texts::NotInPresale);
    sim.AdvanceClock(std::chrono::hours(24 * 7));
    for (const std::string& date : {firstAfterPeriod, lastDemoDate}) {
        EXPECT_EQ(
            OutcomeInto(client->QueryTickets(
                            {lunvex::testing::TestDate(date), {"", "BJP"}, {"", "SHH"}, false}),
                        trains),
            "成功")
            << date;
        EXPECT_GE(trains.size(), 2u) << date;
    }
}

}  // namespace
}  // namespace lunvex::sim::testing
