#pragma once
// The engine with the real client against the simulator, for the tests that judge grabbing by
// the simulator's request log and its orders: one signed-in account, trains on one day, fast
// pacing, and the rows a test starts.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineWaits.h"
#include "GrabRows.h"
#include "RecordingObserver.h"
#include "SimulatedService.h"
#include "grab/GrabEngine.h"

namespace lunvex::testing {

class SimEngineFixture : public ::testing::Test {
protected:
    SimEngineFixture() {
        using namespace std::chrono_literals;
        pacing.failedQueryPause = 100ms;
        pacing.cyclePause = 20ms;
        pacing.orderPollPause = 20ms;
        date = service.sim.DateFromToday(3);
    }
    void SetUp() override {
        ASSERT_TRUE(service.SignIn());
        service.sim.ClearRequestLog();
    }
    ~SimEngineFixture() override { engine.reset(); }

    // A train from 北京南 to 上海虹桥 on the fixture's day with `seats` (seat code -> count).
    void AddTrain(const std::string& code, std::map<std::string, std::string> seats) {
        service.sim.AddTrain(date, "VNP", "AOH",
                             {.code = code,
                              .departTime = "06:44",
                              .arriveTime = "12:38",
                              .duration = "05:54",
                              .seats = std::move(seats)});
    }
    // 张三's row for `train` on the fixture's day, wishing `seats` in order.
    RowSpec Row(std::vector<SeatWish> seats, const std::string& train = "G101") const {
        RowSpec spec;
        spec.train = train;
        spec.date = date;
        spec.seats = std::move(seats);
        return spec;
    }
    // Adds the rows and starts a new engine over the list.
    void Start(const std::vector<RowSpec>& rows) {
        for (const RowSpec& row : rows) {
            added.push_back(list.AppendRow(MakeRow(row)));
        }
        engine = std::make_unique<GrabEngine>(list, *service.client, observer, pacing);
        engine->StartGrabbing();
    }
    // The `number`-th row started, from 1.
    GrabRowId Added(int number) const { return added.at(static_cast<std::size_t>(number) - 1); }
    bool WaitUntilAllEnded(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return testing::WaitUntilAllEnded(*engine, observer, limit);
    }
    // Each row a journey of its own: once one has its order, the others query on, held by it,
    // until it is paid. Waits for an order of a row, then stops grabbing and waits until every
    // worker has ended; false when either wait runs out.
    bool WaitForAnOrderThenStop(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const bool ordered = PollUntil(
            [this] {
                for (const GrabListRow& row : list.Rows()) {
                    if (row.state.IsDone()) {
                        return true;
                    }
                }
                return false;
            },
            limit);
        engine->StopGrabbing();
        return WaitUntilAllEnded(limit) && ordered;
    }
    // Waits until `path` was requested `count` times.
    bool WaitForRequests(const std::string& path, std::size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
        return service.WaitForRequests(path, "", count, limit);
    }

    SimulatedService service;
    std::string date;
    GrabPacing pacing;
    GrabListModel list;
    std::vector<GrabRowId> added;  // in the order started
    RecordingObserver observer{list};
    std::unique_ptr<GrabEngine> engine;
};

}  // namespace lunvex::testing
