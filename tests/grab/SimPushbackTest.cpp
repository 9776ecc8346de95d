// The engine against a simulator that pushes back: throttled queries pause every worker of the
// account together, and stock the query showed from the service's cache but that is gone sends
// the class to its back-off. Judged by the simulator's request log.
//
// ThrottledQueriesArePausedTogether runs the same grab twice (with the pause, then with it cut
// out for as long as the first run took): about 8 s, more on a busy machine. Its first pause
// (3 s) outlasts the longest ban (2 s), so grabbing resumes after one pause.
//
// ABanRenewedByEveryQueryIsOutlastedWithOneProbePerPause runs 6 workers into a ban that every
// query renews and that needs a quiet spell longer than the first two pauses, once with the probe
// and once with every worker resuming at each pause's end: about 8 s.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "SimEngineFixture.h"
#include "support/TestDate.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kErrorPagePath = "/otn/view/error.html";

class SimPushbackTest : public testing::SimEngineFixture {
protected:
    SimPushbackTest() { pacing.throttleJitterPercent = 0; }

    // A train on `day` with `secondClass` as its 二等座 count.
    void AddTrainOn(const std::string& day, const std::string& code,
                    const std::string& secondClass) {
        service.sim.AddTrain(day, "VNP", "AOH",
                             {.code = code,
                              .departTime = "06:44",
                              .arriveTime = "12:38",
                              .duration = "05:54",
                              .seats = {{"O", secondClass}}});
    }
    void AddTrain(const std::string& code, const std::string& secondClass) {
        AddTrainOn(date, code, secondClass);
    }
    // Forgets the rows of an earlier run, then grabs one row of the account's passenger
    // `passenger` for each train on `day`, wishing 二等座.
    void StartOn(const std::string& day, const std::vector<std::string>& trains,
                 int passenger = 0) {
        for (const GrabRowId row : added) {
            list.RemoveRow(row);
        }
        added.clear();
        std::vector<testing::RowSpec> rows;
        for (const std::string& train : trains) {
            testing::RowSpec row =
                testing::ForAccountPassenger(Row({{"二等座", ""}}, train), passenger);
            row.date = day;
            rows.push_back(row);
        }
        SimEngineFixture::Start(rows);
    }
    void Start(const std::vector<std::string>& trains) { StartOn(date, trains); }
};

std::vector<std::string> TenTrains() {
    std::vector<std::string> trains;
    for (int i = 101; i <= 110; ++i) {
        trains.push_back("G" + std::to_string(i));
    }
    return trains;
}

// Ten workers on one account, past the service's limit: the first throttling answer pauses all of
// them, no query is sent during the pause, grabbing goes on by itself and places the order.
TEST_F(SimPushbackTest, ThrottledQueriesArePausedTogether) {
    const std::vector<std::string> trains = TenTrains();
    for (const std::string& train : trains) {
        AddTrain(train, "无");
    }
    service.sim.SetQueryLimit({.limit = 15, .window = 1s, .firstBan = 500ms, .longestBan = 2s});
    pacing.throttleFirstPause = 3s;
    pacing.throttleLongestPause = 6s;
    const auto started = Clock::now();
    Start(trains);
    ASSERT_TRUE(WaitForRequests(kErrorPagePath, 1));
    ASSERT_TRUE(service.sim.SetSeatCount(date, "G105", "O", "有"));
    ASSERT_TRUE(WaitForAnOrderThenStop(30s));
    const auto pausedRunTime = Clock::now() - started;

    const auto orders = service.sim.Orders(testing::SimulatedService::kUserName);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].trainCode, "G105");
    // Every row said so, the log once per pause.
    for (const GrabRowId row : added) {
        EXPECT_THAT(observer.RowStatuses(row), ::testing::Contains("查询过于频繁，3秒后继续"))
            << row.value;
    }
    const std::vector<std::string> lines = observer.LogLines();
    const auto pauseLines = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("查询过于频繁，");
    });
    EXPECT_GE(pauseLines, 1);
    // The log names the time of the probe.
    EXPECT_THAT(lines, ::testing::Contains(::testing::MatchesRegex(
                           "查询过于频繁，3秒后继续，[0-9]{2}:[0-9]{2}:[0-9]{2}试查一次\r\n")));

    // No query reached the service during the first pause but those already under way, at most
    // one per other worker: the pause began after the first throttling answer was read.
    const auto throttled = service.RequestsTo(kErrorPagePath);
    ASSERT_FALSE(throttled.empty());
    const auto pauseStart = throttled.front().serviceTime;
    std::size_t duringPause = 0;
    for (const auto& query : service.RequestsTo(testing::kQueryPath)) {
        if (query.serviceTime > pauseStart && query.serviceTime < pauseStart + 3s) {
            ++duringPause;
        }
    }
    EXPECT_LE(duringPause, 9u);
    const std::size_t throttledWithPause = throttled.size();
    EXPECT_LE(throttledWithPause, 30u);

    // The same grab with the pause cut out, for as long: throttled answers pile up.
    engine.reset();
    service.sim.SetQueryLimit({});
    service.sim.ClearRequestLog();
    for (const std::string& train : trains) {
        AddTrain(train, "无");
    }
    service.sim.SetQueryLimit({.limit = 15, .window = 1s, .firstBan = 500ms, .longestBan = 2s});
    pacing.throttleFirstPause = 0ms;
    Start(trains);
    ASSERT_TRUE(WaitForRequests(kErrorPagePath, 1));
    ASSERT_TRUE(service.sim.SetSeatCount(date, "G105", "O", "有"));
    std::ignore = WaitForAnOrderThenStop(
        std::chrono::duration_cast<std::chrono::milliseconds>(pausedRunTime));
    const std::size_t throttledWithoutPause = service.RequestsTo(kErrorPagePath).size();
    std::printf(
        "throttled answers: %zu with the pause, %zu without (%.1f s each); %zu queries "
        "reached the service in the first pause\n",
        throttledWithPause, throttledWithoutPause,
        std::chrono::duration<double>(pausedRunTime).count(), duringPause);
    EXPECT_GT(throttledWithoutPause, 3 * throttledWithPause);
}

struct BanRun {
    std::size_t throttled = 0;   // throttled answers from the ban's start to the order
    long pauses = 0;             // pauses the log announced
    double recoverySeconds = 0;  // from the first throttled answer to the order's submission
};

// Six workers against a ban of 1.5 s that every query during it renews: the pauses of 0.4 s and
// 0.8 s end inside it, the one of 1.6 s outlasts it. Seats come once the ban began; the grab
// recovers by itself and orders.
TEST_F(SimPushbackTest, ABanRenewedByEveryQueryIsOutlastedWithOneProbePerPause) {
    const std::vector<std::string> trains = {"G101", "G102", "G103", "G104", "G105", "G106"};
    pacing.throttleFirstPause = 400ms;
    pacing.throttleLongestPause = 20s;
    // Each run books for another passenger, who has no unfinished order yet.
    const auto runThroughBan = [&](const std::string& day, bool probeFirst) -> BanRun {
        engine.reset();
        service.sim.SetQueryLimit({});
        service.sim.ClearRequestLog();
        for (const std::string& train : trains) {
            AddTrainOn(day, train, "无");
        }
        service.sim.SetQueryLimit(
            {.limit = 10, .window = 1s, .firstBan = 1500ms, .quietSpell = 1500ms});
        pacing.throttleProbeFirst = probeFirst;
        const std::size_t linesBefore = observer.LogLines().size();
        StartOn(day, trains, probeFirst ? 0 : 2);
        EXPECT_TRUE(WaitForRequests(kErrorPagePath, 1));
        EXPECT_TRUE(service.sim.SetSeatCount(day, "G105", "O", "有"));
        EXPECT_TRUE(WaitForRequests(testing::kSubmitPath, 1));
        EXPECT_TRUE(WaitForAnOrderThenStop(30s));
        EXPECT_EQ(service.sim.Orders(testing::SimulatedService::kUserName).size(),
                  probeFirst ? 1u : 2u);
        const auto submitted = service.RequestsTo(testing::kSubmitPath).front().serviceTime;
        const auto throttled = service.RequestsTo(kErrorPagePath);
        BanRun run;
        for (const auto& answer : throttled) {
            run.throttled += answer.serviceTime <= submitted ? 1 : 0;
        }
        const std::vector<std::string> lines = observer.LogLines();
        run.pauses =
            std::count_if(lines.begin() + linesBefore, lines.end(),
                          [](const std::string& l) { return l.starts_with("查询过于频繁，"); });
        run.recoverySeconds =
            std::chrono::duration<double>(submitted - throttled.front().serviceTime).count();
        return run;
    };
    const BanRun probed = runThroughBan(date, true);
    ASSERT_FALSE(HasFailure());
    // The account may hold one unpaid order only: the first is paid before the second run.
    ASSERT_TRUE(service.sim.PayOrder(
        service.sim.Orders(testing::SimulatedService::kUserName).front().sequenceNo));
    // At most the 6 queries under way when the ban began, then one probe per later pause; the
    // probes at 0.4 s and 1.2 s renew the ban, the one at 2.8 s gets through.
    EXPECT_GE(probed.pauses, 3);
    EXPECT_LE(probed.throttled, 6u + static_cast<std::size_t>(probed.pauses - 1));
    EXPECT_THAT(observer.LogLines(),
                ::testing::Contains(::testing::StartsWith("查询过于频繁，1秒后继续，")));
    const BanRun together = runThroughBan(service.sim.DateFromToday(4), false);
    std::printf(
        "ban renewed by every query, 6 workers: with the probe %zu throttled answers, %ld pauses, "
        "order %.2f s after the ban began; all resuming together %zu throttled answers, %ld "
        "pauses, order %.2f s after\n",
        probed.throttled, probed.pauses, probed.recoverySeconds, together.throttled,
        together.pauses, together.recoverySeconds);
    EXPECT_GT(together.throttled, probed.throttled);
}

// The query shows seats from the service's cache, but they are gone: the order meets "余票不足！",
// the row says so, and the class waits out its back-off instead of being tried again at once.
TEST_F(SimPushbackTest, StockSoldOutBehindTheCacheBacksTheClassOff) {
    AddTrain("G101", "有");
    service.sim.SetStockLag(10min);
    ASSERT_TRUE(service.client
                    ->QueryTicketsForGrab(
                        {testing::TestDate(date), {"北京南", "VNP"}, {"上海虹桥", "AOH"}}, "G101")
                    .has_value());
    ASSERT_TRUE(service.sim.SetSeatCount(date, "G101", "O", "无"));
    pacing.orderRetryFirstWait = 1h;
    pacing.orderRetryLongestWait = 1h;
    Start({"G101"});
    const std::string refusal = "确认进入队列失败!失败原因:余票不足！";
    ASSERT_TRUE(observer.WaitForRowStatus(Added(1), refusal, 20000));
    const std::size_t queriesAtRefusal = service.RequestsTo(testing::kQueryPath).size();
    // Twenty more queries that show the cached seats, and no second attempt.
    ASSERT_TRUE(WaitForRequests(testing::kQueryPath, queriesAtRefusal + 20));
    EXPECT_EQ(service.RequestsTo(testing::kSubmitPath).size(), 1u);
    EXPECT_EQ(service.RequestsTo(testing::kConfirmPath).size(), 1u);
    EXPECT_TRUE(service.sim.Orders(testing::SimulatedService::kUserName).empty());
    EXPECT_THAT(observer.LogLines(),
                ::testing::Contains("下单失败!日期：" + date + ",车次：G101,购票人：张三,原因：" +
                                    refusal + "\r\n"));
}

}  // namespace
}  // namespace lunvex
