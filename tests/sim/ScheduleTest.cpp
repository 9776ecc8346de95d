// Seat counts that change over time: a ticket returned later, a class that sells out and comes
// back again and again, and the demo's grab train.
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "SimFixture.h"

namespace lunvex::sim::testing {
namespace {

using namespace std::chrono_literals;

// The counts seen while sampling for `span`.
std::vector<std::string> Sample(Simulator& sim, const std::string& date, const std::string& code,
                                const std::string& seat, std::chrono::milliseconds span) {
    std::vector<std::string> seen;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        const std::string count = sim.SeatCount(date, code, seat);
        if (seen.empty() || seen.back() != count) {
            seen.push_back(count);
        }
        std::this_thread::sleep_for(10ms);
    }
    return seen;
}

TEST_F(SimulatorTest, ReturnedTicketsAppearAtTheScheduledTime) {
    sim.SetSeatCount(date, "G101", "O", "无");
    sim.ScheduleSeatChange(date, "G101", "O", "2", 300ms);
    EXPECT_EQ(QueryTrain("G101").secondClassCount, "无");
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(QueryTrain("G101").secondClassCount, "2");
    SignIn();
    EXPECT_EQ(Attempt({.train = QueryTrain("G101")}), "成功");
    EXPECT_EQ(QueryTrain("G101").secondClassCount, "1");
}

TEST_F(SimulatorTest, CycleSellsOutAndReturnsRepeatedly) {
    sim.ScheduleSeatCycle(date, "G101", "M", {{"无", 150ms}, {"3", 100ms}});
    const std::vector<std::string> seen = Sample(sim, date, "G101", "M", 900ms);
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0], "无");
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], i % 2 == 0 ? "无" : "3") << i;
    }
}

TEST(DemoScenario, AccountTrainsAndAGrabTrainThatComesBack) {
    Simulator sim({.scenario = "demo"});
    ASSERT_TRUE(sim.Start());
    EXPECT_EQ(sim.DemoUserName(), "demo");
    EXPECT_GE(sim.DemoPassword().size(), 8u);
    EXPECT_NE(Simulator({.scenario = "demo"}).DemoPassword(), sim.DemoPassword());

    SetTransportOptions({.caFile = sim.CaFile()});
    CookieJar jar;
    TicketClient client(sim.BaseUrl(), jar);
    client.FetchCaptcha();
    ASSERT_TRUE(
        client.Login(sim.DemoUserName(), sim.DemoPassword(), sim.CorrectCaptchaAnswer(jar.Text())));
    for (int day : {0, 29}) {
        std::string from = "北京|BJP";
        std::string to = "上海|SHH";
        std::vector<TrainRecord> trains;
        ASSERT_EQ(client.QueryTickets(false, sim.DateFromToday(day), from, to, trains), "成功");
        EXPECT_GE(trains.size(), 4u) << day;
    }
    // The train for a party of three meanwhile: two seats, then three.
    auto party = std::async(std::launch::async, [&] {
        return Sample(sim, sim.DateFromToday(1), "G5", "O", std::chrono::milliseconds(7000));
    });
    const std::vector<std::string> seen =
        Sample(sim, sim.DateFromToday(1), "G7", "O", std::chrono::milliseconds(7000));
    EXPECT_EQ(seen, (std::vector<std::string>{"无", "2"}));
    EXPECT_EQ(sim.SeatCount(sim.DateFromToday(1), "G7", "M"), "无");
    const std::vector<std::string> partySeats = party.get();
    EXPECT_EQ(std::set<std::string>(partySeats.begin(), partySeats.end()),
              (std::set<std::string>{"2", "3"}));
}

}  // namespace
}  // namespace lunvex::sim::testing
