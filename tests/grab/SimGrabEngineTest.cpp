// The engine with the real client against the simulator, judged by the simulator's request log
// and its orders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SimEngineFixture.h"
#include "util/TextOps.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::RowSpec;
using ::testing::UnorderedElementsAre;

using testing::kEndLine;
using testing::kNothingToGrabLine;
using testing::kStartLine;
using testing::kStopLine;

class SimGrabEngineTest : public testing::SimEngineFixture {
protected:
    // The seat codes of the order checks, read from their passenger ticket texts.
    std::vector<std::string> CheckedSeats() const {
        std::vector<std::string> seats;
        for (const auto& request : service.RequestsTo(testing::kCheckOrderPath)) {
            seats.push_back(TextBetween(request.body, "passengerTicketStr=", "%2C"));
        }
        return seats;
    }
    // The line of an order in `seatClass`, the class bought.
    static std::string Line(const char* opening, const RowSpec& row,
                            const std::string& seatClass = "二等座") {
        return opening + row.date + ",车次：" + row.train + ",购票人：张三,席别：" + seatClass +
               "\r\n";
    }
};

TEST_F(SimGrabEngineTest, OnlyTheClassWithTicketsIsOrdered) {
    AddTrain("G101", {{"3", "无"}, {"1", "--"}, {"O", "有"}});
    const RowSpec row = Row({{"硬卧", ""}, {"硬座", ""}, {"二等座", ""}});
    Start({row});
    ASSERT_TRUE(WaitUntilAllEnded());

    EXPECT_THAT(CheckedSeats(), ElementsAre("O"));
    EXPECT_THAT(observer.LogLines(), Contains(Line("购票成功!日期：", row)));
    const auto orders = service.sim.Orders(testing::SimulatedService::kUserName);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].seatType, "O");
    EXPECT_EQ(orders[0].passengerName, "张三");
    EXPECT_EQ(orders[0].trainCode, "G101");
    // The order's payment deadline, for the notice, comes from the unfinished-order list.
    EXPECT_THAT(service.Paths(),
                ElementsAre(testing::kQueryPath, testing::kCheckUserPath, testing::kSubmitPath,
                            testing::kBookingPagePath, testing::kCheckOrderPath,
                            testing::kQueueCountPath, testing::kConfirmPath, testing::kWaitTimePath,
                            testing::kResultPath, testing::kUnfinishedOrdersPath));
    const std::vector<OrderNotice> notices = observer.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].placed);
    EXPECT_EQ(notices[0].orderId, orders[0].sequenceNo);
    EXPECT_EQ(notices[0].payDeadline, orders[0].loseTime);
    EXPECT_FALSE(notices[0].payDeadline.empty());
    EXPECT_THAT(notices[0].passengerNames, ElementsAre("张三"));
    EXPECT_EQ(notices[0].trainCode, "G101");
    EXPECT_EQ(DateText(notices[0].travelDate), date);
}

// While grabbing, the periodic user check finds the session that the service ended: the row
// says 登录失效, the worker goes on querying but orders nothing, and once the user has signed in
// again the order is placed, without a new start.
TEST_F(SimGrabEngineTest, ALostSessionStopsOrderingUntilTheUserSignsInAgain) {
    pacing.sessionCheckInterval = 100ms;
    AddTrain("G101", {{"O", "无"}});
    Start({Row({{"二等座", ""}})});
    ASSERT_TRUE(observer.WaitForRowStatus(Added(1), "抢票中"));
    ASSERT_TRUE(service.sim.EndSession(service.jar.Text()));
    ASSERT_TRUE(observer.WaitForRowStatus(Added(1), "登录失效"));
    EXPECT_EQ(observer.SessionLossCount(), 1);

    service.sim.SetSeatCount(date, "G101", "O", "有");
    const std::size_t queries = service.RequestsTo(testing::kQueryPath).size();
    ASSERT_TRUE(WaitForRequests(testing::kQueryPath, queries + 5));
    EXPECT_TRUE(service.RequestsTo(testing::kSubmitPath).empty()) << "no order without a session";
    EXPECT_EQ(observer.SessionLossCount(), 1) << "one loss is told once";
    EXPECT_EQ(engine->LiveWorkerCount(), 1);

    ASSERT_TRUE(service.SignIn());
    engine->Session().SignIn();
    ASSERT_TRUE(WaitUntilAllEnded());
    ASSERT_EQ(service.sim.Orders(testing::SimulatedService::kUserName).size(), 1u);
    const std::vector<std::string> statuses = observer.RowStatuses(Added(1));
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses[statuses.size() - 2], "抢票中");
    EXPECT_TRUE(statuses.back().starts_with("已下单：")) << statuses.back();
    EXPECT_EQ(observer.SessionLossCount(), 1);
}

TEST_F(SimGrabEngineTest, AnEmptyCountGetsAnAttempt) {
    AddTrain("G101", {{"O", ""}, {"M", "无"}});
    Start({Row({{"一等座", ""}, {"二等座", ""}})});
    ASSERT_TRUE(WaitForRequests(testing::kCheckOrderPath, 1));
    engine->StopGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());
    EXPECT_EQ(CheckedSeats().front(), "O");
    EXPECT_TRUE(service.sim.Orders(testing::SimulatedService::kUserName).empty());
}

TEST_F(SimGrabEngineTest, AFailedOrderCheckIsFollowedByTheNextClassWithoutANewQuery) {
    AddTrain("G101", {{"3", "5"}, {"O", "有"}});
    service.sim.SetFault(testing::kCheckOrderPath,
                         {.kind = sim::FaultKind::MessagesError, .times = 1});
    const RowSpec row = Row({{"硬卧", ""}, {"二等座", ""}});
    Start({row});
    ASSERT_TRUE(WaitUntilAllEnded());

    EXPECT_THAT(CheckedSeats(), ElementsAre("3", "O"));
    EXPECT_EQ(service.RequestsTo(testing::kQueryPath).size(), 1u);
    EXPECT_EQ(service.sim.Orders(testing::SimulatedService::kUserName).at(0).seatType, "O");
    EXPECT_THAT(observer.LogLines(), Contains(Line("购票成功!日期：", row)));
}

TEST_F(SimGrabEngineTest, ThreeEmptyPollsEndTheWorkerWithTheHandCheckLine) {
    AddTrain("G101", {{"O", "有"}});
    service.sim.SetWaitPollsBeforeOrderId(3);
    const RowSpec row = Row({{"二等座", ""}});
    Start({row});
    ASSERT_TRUE(WaitUntilAllEnded());

    EXPECT_EQ(service.RequestsTo(testing::kWaitTimePath).size(), 3u);
    EXPECT_TRUE(service.RequestsTo(testing::kResultPath).empty());
    EXPECT_EQ(service.RequestsTo(testing::kQueryPath).size(), 1u);
    EXPECT_THAT(observer.LogLines(), Contains(Line("请手动查看购票信息!日期：", row)));
    const std::vector<OrderNotice> notices = observer.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].placed);
    EXPECT_EQ(notices[0].payDeadline, "");
    EXPECT_TRUE(service.RequestsTo(testing::kUnfinishedOrdersPath).empty());
}

// A confirmation reply that is lost: the order may or may not exist. The worker must neither
// confirm again (a second order once the first is paid) nor carry on as if nothing happened.
struct LostConfirmationCase {
    sim::FaultKind fault;
    std::size_t orders;  // whether the service placed the order before the reply was lost
};

TEST_F(SimGrabEngineTest, AQueueConfirmationWithoutAnswerIsNeverRepeated) {
    const std::vector<LostConfirmationCase> cases{{sim::FaultKind::TruncatedJson, 1},
                                                  {sim::FaultKind::MalformedJson, 1},
                                                  {sim::FaultKind::ServerError, 0},
                                                  {sim::FaultKind::EmptyBody, 0}};
    for (const LostConfirmationCase& lost : cases) {
        const int kind = static_cast<int>(lost.fault);
        SCOPED_TRACE("fault kind " + std::to_string(kind));
        testing::SimulatedService fresh;
        ASSERT_TRUE(fresh.SignIn());
        fresh.sim.AddTrain(date, "VNP", "AOH", {.code = "G101", .seats = {{"O", "有"}}});
        fresh.sim.SetFault(testing::kConfirmPath, {.kind = lost.fault, .times = 1});
        GrabListModel rows;
        const RowSpec row = Row({{"二等座", ""}});
        rows.AppendRow(testing::MakeRow(row));
        testing::RecordingObserver seen;
        GrabEngine grabbing(rows, *fresh.client, seen, pacing);
        grabbing.StartGrabbing();
        // An order placed is paid at once, so the service would take a second one.
        ASSERT_TRUE(seen.WaitForLine(kStartLine));
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (grabbing.LiveWorkerCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            for (const auto& order : fresh.sim.Orders(testing::SimulatedService::kUserName)) {
                if (order.state == "unpaid") {
                    fresh.sim.PayOrder(order.sequenceNo);
                }
            }
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(grabbing.LiveWorkerCount(), 0) << kind;
        EXPECT_TRUE(seen.WaitUntilNotRunning()) << kind;
        EXPECT_EQ(fresh.RequestsTo(testing::kConfirmPath).size(), 1u) << kind;
        EXPECT_EQ(fresh.sim.Orders(testing::SimulatedService::kUserName).size(), lost.orders)
            << kind;
        // Without an order the polls find nothing: a hand check. With one, the polls find it,
        // unless it was paid (here at once) before they asked: success or a hand check.
        const std::string handCheck = Line("请手动查看购票信息!日期：", row);
        if (lost.orders == 0) {
            EXPECT_THAT(seen.LogLines(),
                        UnorderedElementsAre(
                            kStartLine, handCheck,
                            ::testing::StartsWith("待查看 " + testing::TripOf(row)), kEndLine))
                << kind;
        } else {
            EXPECT_THAT(
                seen.LogLines(),
                ElementsAre(
                    kStartLine, ::testing::AnyOf(Line("购票成功!日期：", row), handCheck),
                    ::testing::AnyOf(::testing::StartsWith("已下单 " + testing::TripOf(row)),
                                     ::testing::StartsWith("待查看 " + testing::TripOf(row))),
                    kEndLine))
                << kind;
        }
    }
}

TEST_F(SimGrabEngineTest, StudentTicketsQueryAndOrderWithTheStudentPurpose) {
    AddTrain("G101", {{"O", "有"}});
    RowSpec row = Row({{"二等座", ""}});
    row = testing::ForAccountPassenger(row, 1);
    row.ticketType = TicketType::kStudent;
    Start({row});
    ASSERT_TRUE(WaitUntilAllEnded());

    EXPECT_THAT(service.RequestsTo(testing::kQueryPath).at(0).query,
                ::testing::EndsWith("&purpose_codes=0X00"));
    EXPECT_THAT(service.RequestsTo(testing::kSubmitPath).at(0).body,
                ::testing::HasSubstr("&purpose_codes=0X00&"));
    const auto orders = service.sim.Orders(testing::SimulatedService::kUserName);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].ticketType, "3");
    EXPECT_EQ(orders[0].passengerName, "李四");
}

// A row wishing 下铺 in 硬卧 asks the service for it, and the simulator gives a lower berth.
TEST_F(SimGrabEngineTest, ALowerBerthWishIsAskedAndGiven) {
    AddTrain("T109", {{"3", "有"}});
    Start({Row({{"硬卧", "", Berth::kLower}}, "T109")});
    ASSERT_TRUE(WaitUntilAllEnded());
    const auto confirms = service.RequestsTo(testing::kConfirmPath);
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_THAT(confirms[0].body, ::testing::HasSubstr("&seatDetailType=001&"));
    const auto orders = service.sim.Orders(testing::SimulatedService::kUserName);
    ASSERT_EQ(orders.size(), 1u);
    ASSERT_EQ(orders[0].tickets.size(), 1u);
    EXPECT_THAT(orders[0].tickets[0].seatName, ::testing::EndsWith("号下铺"));
}

TEST_F(SimGrabEngineTest, AdultTicketsUseTheAdultPurpose) {
    AddTrain("G101", {{"O", "有"}});
    Start({Row({{"二等座", ""}})});
    ASSERT_TRUE(WaitUntilAllEnded());
    EXPECT_THAT(service.RequestsTo(testing::kQueryPath).at(0).query,
                ::testing::EndsWith("&purpose_codes=ADULT"));
    EXPECT_THAT(service.RequestsTo(testing::kSubmitPath).at(0).body,
                ::testing::HasSubstr("&purpose_codes=ADULT&"));
}

// With nothing to grab, grabbing ends at once and says why.
TEST_F(SimGrabEngineTest, EmptyListSendsNothing) {
    Start({});
    ASSERT_TRUE(WaitUntilAllEnded());
    EXPECT_THAT(observer.LogLines(), ElementsAre(kNothingToGrabLine));
    EXPECT_EQ(observer.Running(), false);
    // Ending the engine joins every thread it had: whatever they sent has been logged by then.
    engine.reset();
    EXPECT_TRUE(service.Paths().empty());
}

TEST_F(SimGrabEngineTest, ThreeRowsQueryForThreeWorkersAfterTheStartLine) {
    std::vector<RowSpec> rows;
    for (int day = 3; day <= 5; ++day) {
        RowSpec row = Row({{"二等座", ""}}, "G10" + std::to_string(day));
        row.date = service.sim.DateFromToday(day);
        service.sim.AddTrain(row.date, "VNP", "AOH", {.code = row.train, .seats = {{"O", "无"}}});
        rows.push_back(row);
    }
    Start(rows);
    ASSERT_TRUE(observer.WaitForLine(kStartLine));
    EXPECT_EQ(engine->WorkerRows(), (std::vector<GrabRowId>{Added(1), Added(2), Added(3)}));
    ASSERT_TRUE(WaitForRequests(testing::kQueryPath, 6));
    std::set<std::string> datesQueried;
    for (const auto& request : service.RequestsTo(testing::kQueryPath)) {
        datesQueried.insert(TextBetween(request.query, "train_date=", "&"));
    }
    EXPECT_EQ(datesQueried, (std::set<std::string>{rows[0].date, rows[1].date, rows[2].date}));
    engine->StopGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());
}

TEST_F(SimGrabEngineTest, AfterStopNoRequestFollowsTheStepsInFlight) {
    std::vector<RowSpec> rows;
    for (const char* code : {"G1", "G2", "G3"}) {
        AddTrain(code, {{"O", "有"}});
        rows.push_back(Row({{"二等座", ""}}, code));
    }
    // Slow enough that the stop comes while every check is still being answered, with room
    // for a test thread that runs late on a busy machine.
    service.sim.SetFault(testing::kCheckOrderPath,
                         {.kind = sim::FaultKind::Latency, .delayMs = 2000});
    Start(rows);
    // All three workers wait for their slow order check: every request sent so far is logged.
    ASSERT_TRUE(WaitForRequests(testing::kCheckOrderPath, 3));

    engine->StopGrabbing();
    const std::size_t requestsAtStop = service.Paths().size();
    EXPECT_FALSE(engine->IsRunning());
    ASSERT_TRUE(WaitUntilAllEnded());
    // Ending the engine joins every thread it had: whatever they sent has been logged by then.
    engine.reset();

    EXPECT_EQ(service.Paths().size(), requestsAtStop);
    EXPECT_TRUE(service.RequestsTo(testing::kConfirmPath).empty());
    // The three workers share one session, so the service may call a page stale: a refusal
    // answered before the stop is logged, and nothing else.
    const std::vector<std::string> lines = observer.LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kStartLine), 1);
    for (const std::string& line : lines) {
        EXPECT_TRUE(line == kStartLine || line == kStopLine || line.starts_with("下单失败!"))
            << line;
    }
}

TEST_F(SimGrabEngineTest, StartStopStartNeverGrabsARowTwice) {
    std::vector<RowSpec> rows;
    for (const char* code : {"G1", "G2", "G3"}) {
        AddTrain(code, {{"O", "无"}});
        // One passenger each: rows of one passenger's trip would be alternatives of each other.
        rows.push_back(testing::ForAccountPassenger(Row({{"二等座", ""}}, code),
                                                    static_cast<int>(rows.size())));
    }
    service.sim.SetFault(testing::kQueryPath, {.kind = sim::FaultKind::Latency, .delayMs = 30});
    Start(rows);
    for (int round = 0; round < 5; ++round) {
        std::this_thread::sleep_for(15ms);
        engine->StopGrabbing();
        engine->StartGrabbing();
    }
    // Once the last start has dispatched its workers (three rows grab, none of them stopped)
    // and the stopped workers have ended, each row is left with the one worker of the last
    // start; a further start adds none.
    ASSERT_TRUE(testing::PollUntil(
        [&] { return engine->GrabbingRows().size() == 3 && engine->LiveWorkerCount() == 3; }, 15s));
    ASSERT_TRUE(observer.WaitForCount<GrabStarted>(1));
    const int starts = observer.CountOf<GrabStarted>();
    engine->StartGrabbing();
    ASSERT_TRUE(observer.WaitForCount<GrabStarted>(starts + 1));
    EXPECT_EQ(engine->LiveWorkerCount(), 3);
    EXPECT_EQ(engine->WorkerRows(), (std::vector<GrabRowId>{Added(1), Added(2), Added(3)}));

    for (const char* code : {"G1", "G2", "G3"}) {
        service.sim.SetSeatCount(date, code, "O", "有");
    }
    // One account holds one unpaid order at a time: pay each so the other rows can order too.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (engine->LiveWorkerCount() > 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        for (const auto& order : service.sim.Orders(testing::SimulatedService::kUserName)) {
            if (order.state == "unpaid") {
                service.sim.PayOrder(order.sequenceNo);
            }
        }
        // As the orders page tells the engine at each load: paid orders hold nobody.
        engine->OnUnfinishedOrdersSeen({});
        std::this_thread::sleep_for(20ms);
    }
    std::map<std::string, int> ordersPerTrain;
    for (const auto& order : service.sim.Orders(testing::SimulatedService::kUserName)) {
        ++ordersPerTrain[order.trainCode];
    }
    EXPECT_EQ(ordersPerTrain, (std::map<std::string, int>{{"G1", 1}, {"G2", 1}, {"G3", 1}}));
}

}  // namespace
}  // namespace lunvex
