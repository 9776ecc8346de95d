// Pacing and the timed start with the real client against the simulator: the order back-off
// under a queue that keeps refusing, and a timed start against a service clock that runs off
// the local one. The measured figures are printed and kept as test properties.
// The program takes about 50 s: the back-off is counted over 30 s of a refusing queue at the
// real pace, since its waits (1 s doubling) only show over that long.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "GrabRows.h"
#include "RecordingObserver.h"
#include "SimulatedService.h"
#include "grab/GrabEngine.h"
#include "grab/TimedStart.h"

namespace lunvex {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

class SimPacingTest : public ::testing::Test {
protected:
    SimPacingTest() : date(service.sim.DateFromToday(3)) {}
    void SetUp() override { ASSERT_TRUE(service.SignIn()); }
    ~SimPacingTest() override { engine.reset(); }

    void AddTrain(const std::string& count) {
        service.sim.AddTrain(date, "VNP", "AOH",
                             {.code = "G101",
                              .departTime = "06:44",
                              .arriveTime = "12:38",
                              .duration = "05:54",
                              .seats = {{"O", count}}});
    }
    void MakeEngine() {
        testing::RowSpec row;
        row.date = date;
        list.AppendRow(testing::MakeRow(row));
        engine = std::make_unique<GrabEngine>(list, *service.client, observer);  // defaults
    }
    std::size_t CountOf(const char* path) const { return service.RequestsTo(path).size(); }
    bool WaitForCount(const char* path, std::size_t count, milliseconds limit) const {
        return testing::PollUntil([&] { return CountOf(path) >= count; }, limit);
    }

    testing::SimulatedService service;
    std::string date;
    GrabListModel list;
    testing::RecordingObserver observer;
    std::unique_ptr<GrabEngine> engine;
};

// At the program's own pace (200 ms between queries) a queue that refuses for 30 s gets a
// handful of order attempts, 1 s, 2 s, 4 s, 8 s and 16 s apart; once the class shows sold out
// and comes back, the next attempt follows the next query.
TEST_F(SimPacingTest, AQueueRefusingForThirtySecondsGetsAHandfulOfAttempts) {
    AddTrain("20");
    service.sim.SetFault(testing::kQueueCountPath,
                         {.kind = sim::FaultKind::MessagesError,
                          .message = "排队人数现已超过余票数，请您选择其他席别或车次！"});
    MakeEngine();
    service.sim.ClearRequestLog();
    engine->StartGrabbing();
    std::this_thread::sleep_for(30s);
    const std::size_t attempts = CountOf(testing::kQueueCountPath);
    const std::size_t queries = CountOf(testing::kQueryPath);
    std::printf("queue refusal for 30 s: %zu order attempts, %zu queries\n", attempts, queries);
    RecordProperty("attemptsIn30s", static_cast<int>(attempts));
    EXPECT_GE(attempts, 4u);
    EXPECT_LE(attempts, 6u);
    EXPECT_GE(queries, 100u);  // the queries keep their pace meanwhile

    // The attempt after 16 s of waiting; the next one would wait 30 s.
    ASSERT_TRUE(WaitForCount(testing::kQueueCountPath, 6, 5s));
    service.sim.SetSeatCount(date, "G101", "O", "无");
    const std::size_t queriesBefore = CountOf(testing::kQueryPath);
    ASSERT_TRUE(WaitForCount(testing::kQueryPath, queriesBefore + 2, 5s));
    const std::size_t attemptsBefore = CountOf(testing::kCheckUserPath);
    service.sim.SetSeatCount(date, "G101", "O", "20");
    const auto back = steady_clock::now();
    ASSERT_TRUE(WaitForCount(testing::kCheckUserPath, attemptsBefore + 1, 5s));
    const auto delay = duration_cast<milliseconds>(steady_clock::now() - back);
    std::printf("attempt after the class came back: %lld ms\n",
                static_cast<long long>(delay.count()));
    RecordProperty("attemptAfterComebackMs", static_cast<int>(delay.count()));
    EXPECT_LE(delay, 1s);
}

struct OffsetCase {
    const char* name;
    milliseconds offset;
    const char* shown;
};

class SimTimedStartTest : public SimPacingTest, public ::testing::WithParamInterface<OffsetCase> {};

// The first query of the grab arrives within 250 ms after the set service time, and the
// estimated offset is within 0.25 s of the simulator's, although the estimate starts afresh.
TEST_P(SimTimedStartTest, TheFirstQueryArrivesJustAfterTheSetServiceTime) {
    const milliseconds offset = GetParam().offset;
    service.sim.SetClockOffset(offset);
    AddTrain("无");
    MakeEngine();
    ClockOffsetEstimator& serviceClock = service.client->ServiceClock();
    serviceClock.Clear();
    TimedStart timedStart(serviceClock, [this] { service.client->CheckSession(); });
    service.sim.ClearRequestLog();

    const WallClock::time_point serviceStart = ceil<seconds>(WallClock::now() + offset) + 9s;
    const std::string returnDate = service.sim.DateFromToday(0);
    timedStart.Arm(serviceStart, [&] { engine->StartGrabbing(); });
    ASSERT_TRUE(timedStart.IsArmed());
    ASSERT_TRUE(WaitForCount(testing::kQueryPath, 1, 15s));
    EXPECT_FALSE(timedStart.IsArmed());

    const auto firstQuery = service.RequestsTo(testing::kQueryPath).front().serviceTime;
    const milliseconds late = duration_cast<milliseconds>(firstQuery - serviceStart);
    const ClockOffset estimate = *serviceClock.Estimate();
    const auto error = duration_cast<microseconds>(estimate.offset - offset);
    std::printf(
        "clock offset %+lld ms: estimate %+lld us off (uncertainty %lld us, %zu "
        "samples); first query %lld ms after the set time\n",
        static_cast<long long>(offset.count()), static_cast<long long>(error.count()),
        static_cast<long long>(estimate.uncertainty.count()), CountOf(testing::kCheckUserPath),
        static_cast<long long>(late.count()));
    RecordProperty("offsetErrorUs", static_cast<int>(error.count()));
    RecordProperty("startLateMs", static_cast<int>(late.count()));
    EXPECT_GE(late, 0ms);
    EXPECT_LE(late, 250ms);
    EXPECT_LE(abs(error), 250ms);
    // The offset to a tenth, then the estimate's precision.
    EXPECT_TRUE(ClockOffsetText(estimate).starts_with(GetParam().shown))
        << ClockOffsetText(estimate);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, SimTimedStartTest,
    ::testing::Values(OffsetCase{"LocalClockBehind", 3040ms, "本机比北京时间约慢3.0秒（±"},
                      OffsetCase{"LocalClockAhead", -3260ms, "本机比北京时间约快3.3秒（±"}),
    [](const auto& offset) { return std::string(offset.param.name); });

}  // namespace
}  // namespace lunvex
