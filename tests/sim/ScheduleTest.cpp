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

// The change comes at its time, not before: a query answered before the scheduled moment shows
// the old count, and the first query that shows the new one is answered after that moment.
TEST_F(SimulatorTest, ReturnedTicketsAppearAtTheScheduledTime) {
    sim.SetSeatCount(date, "G101", "O", "无");
    const auto changeAt = std::chrono::steady_clock::now() + 1s;
    sim.ScheduleSeatChange(date, "G101", "O", "2", 1s);
    const std::string before = QueryTrain("G101").secondClassCount;
    if (std::chrono::steady_clock::now() < changeAt) {
        EXPECT_EQ(before, "无");
    }
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (QueryTrain("G101").secondClassCount != "2" &&
           std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_GE(std::chrono::steady_clock::now(), changeAt);
    ASSERT_EQ(QueryTrain("G101").secondClassCount, "2");
    SignIn();
    EXPECT_EQ(Attempt({.train = QueryTrain("G101")}), "成功");
    EXPECT_EQ(QueryTrain("G101").secondClassCount, "1");
}

// The cycle's counts alternate for as long as it runs. The phases are read until five changes
// were seen (a loaded machine may miss a phase between two reads, which shows as no change).
TEST_F(SimulatorTest, CycleSellsOutAndReturnsRepeatedly) {
    const auto startedAt = std::chrono::steady_clock::now();
    sim.ScheduleSeatCycle(date, "G101", "M", {{"无", 150ms}, {"3", 100ms}});
    const std::string first = sim.SeatCount(date, "G101", "M");
    if (std::chrono::steady_clock::now() - startedAt < 150ms) {
        EXPECT_EQ(first, "无");  // the first phase starts at once
    }
    std::vector<std::string> seen{first};
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (seen.size() < 6 && std::chrono::steady_clock::now() < deadline) {
        const std::string count = sim.SeatCount(date, "G101", "M");
        if (count != seen.back()) {
            seen.push_back(count);
        }
        std::this_thread::sleep_for(5ms);  // a sampling step, not a synchronisation
    }
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), (std::set<std::string>{"无", "3"}));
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
        const Station from{"北京", "BJP"};
        const Station to{"上海", "SHH"};
        std::vector<TrainRecord> trains;
        ASSERT_EQ(
            OutcomeInto(client.QueryTickets(
                            {lunvex::testing::TestDate(sim.DateFromToday(day)), from, to, false}),
                        trains),
            "成功");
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
