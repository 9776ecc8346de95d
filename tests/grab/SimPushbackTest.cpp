// The engine against a simulator that pushes back: throttled queries pause every worker of the
// account together, and stock the query showed from the service's cache but that is gone sends
// the class to its back-off. Judged by the simulator's request log.
//
// ThrottledQueriesArePausedTogether runs the same grab twice (with the pause, then with it cut
// out for as long as the first run took): about 8 s, more on a busy machine. Its first pause
// (3 s) outlasts the longest ban (2 s), so grabbing resumes after one pause.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "SimEngineFixture.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kErrorPagePath = "/otn/view/error.html";

class SimPushbackTest : public testing::SimEngineFixture {
protected:
    // One row of 张三's for each train, wishing 二等座.
    void StartTrains(const std::vector<std::string>& trains) {
        std::vector<testing::RowSpec> rows;
        for (const std::string& train : trains) {
            rows.push_back(Row({{"二等座", ""}}, train));
        }
        Start(rows);
    }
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
        AddTrain(train, {{"O", "无"}});
    }
    service.sim.SetQueryLimit({.limit = 15, .window = 1s, .firstBan = 500ms, .longestBan = 2s});
    pacing.throttleFirstPause = 3s;
    pacing.throttleLongestPause = 6s;
    const auto started = Clock::now();
    StartTrains(trains);
    ASSERT_TRUE(observer.WaitForLine("查询过于频繁，3秒后继续\r\n", 20000));
    ASSERT_TRUE(service.sim.SetSeatCount(date, "G105", "O", "有"));
    ASSERT_TRUE(WaitUntilAllEnded(30s));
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
        AddTrain(train, {{"O", "无"}});
    }
    service.sim.SetQueryLimit({.limit = 15, .window = 1s, .firstBan = 500ms, .longestBan = 2s});
    pacing.throttleFirstPause = 0ms;
    for (const GrabRowId row : added) {
        list.RemoveRow(row);
    }
    added.clear();
    StartTrains(trains);
    ASSERT_TRUE(WaitForRequests(kErrorPagePath, 1));
    ASSERT_TRUE(service.sim.SetSeatCount(date, "G105", "O", "有"));
    WaitUntilAllEnded(std::chrono::duration_cast<std::chrono::milliseconds>(pausedRunTime));
    const std::size_t throttledWithoutPause = service.RequestsTo(kErrorPagePath).size();
    std::printf(
        "throttled answers: %zu with the pause, %zu without (%.1f s each); %zu queries "
        "reached the service in the first pause\n",
        throttledWithPause, throttledWithoutPause,
        std::chrono::duration<double>(pausedRunTime).count(), duringPause);
    EXPECT_GT(throttledWithoutPause, 3 * throttledWithPause);
}

// The query shows seats from the service's cache, but they are gone: the order meets "余票不足！",
// the row says so, and the class waits out its back-off instead of being tried again at once.
TEST_F(SimPushbackTest, StockSoldOutBehindTheCacheBacksTheClassOff) {
    AddTrain("G101", {{"O", "有"}});
    service.sim.SetStockLag(10min);
    ASSERT_TRUE(
        service.client->QueryTicketsForGrab({date, {"北京南", "VNP"}, {"上海虹桥", "AOH"}}, "G101")
            .has_value());
    ASSERT_TRUE(service.sim.SetSeatCount(date, "G101", "O", "无"));
    pacing.orderRetryFirstWait = 1h;
    pacing.orderRetryLongestWait = 1h;
    StartTrains({"G101"});
    const std::string refusal = "确认进入队列失败!失败原因:余票不足！";
    ASSERT_TRUE(observer.WaitForRowStatus(added.at(0), refusal, 20000));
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
