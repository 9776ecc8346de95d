// The engine with a scripted service: which classes get an order attempt, what is logged, the
// pauses, the start button, and the start and stop commands with several workers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "EngineWaits.h"
#include "GrabRows.h"
#include "RecordingObserver.h"
#include "ScriptedGrabService.h"
#include "grab/GrabEngine.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::MakeRow;
using ::testing::Not;
using testing::RecordingObserver;
using testing::RowSpec;
using testing::ScriptedGrabService;
using ::testing::UnorderedElementsAre;

using testing::kEndLine;
using testing::kNothingToGrabLine;
using testing::kStartLine;
using testing::kStopLine;
using testing::TripLine;

// The line of an order placed in `seatClass`: the class bought is named.
std::string SuccessLine(const RowSpec& spec, const std::string& seatClass = "二等座") {
    return "购票成功!日期：" + spec.date + ",车次：" + spec.train + ",购票人：张三,席别：" +
           seatClass + "\r\n";
}

// Takes the date from the row defaults and a fixed train, so it fits only rows that keep both. The
// reason is the failed step's message with its markup already removed.
std::string RefusalLine(const std::string& reason) {
    return "下单失败!日期：" + RowSpec{}.date + ",车次：G101,购票人：张三,原因：" + reason + "\r\n";
}

std::string HandCheckLine(const RowSpec& spec, const std::string& seatClass = "二等座") {
    return "请手动查看购票信息!日期：" + spec.date + ",车次：" + spec.train +
           ",购票人：张三,席别：" + seatClass + "\r\n";
}

class GrabEngineTest : public ::testing::Test {
protected:
    GrabEngineTest() {
        // The pause after a failed query is ten times the ordinary one, so elapsed time shows
        // which of the two was taken.
        pacing.failedQueryPause = 100ms;
        pacing.cyclePause = 10ms;
        pacing.orderPollPause = 10ms;
        // These cases follow the classes cycle by cycle; the back-off has tests of its own.
        pacing.orderRetryFirstWait = 0ms;
        pacing.orderRetryLongestWait = 0ms;
    }
    // Calls still held (a test that failed before letting them go) are let go, so the engine
    // can end its workers and the failure shows instead of a hang.
    ~GrabEngineTest() override {
        service.ReleaseHeld();
        engine.reset();
    }

    GrabEngine& Engine() {
        if (!engine) {
            engine = std::make_unique<GrabEngine>(list, service, observer, pacing);
        }
        return *engine;
    }
    GrabRowId AddRow(const RowSpec& spec) {
        service.ListTrainAs(spec.train);
        return added.emplace_back(list.AppendRow(MakeRow(spec)));
    }
    // The `number`-th row added, from 1.
    GrabRowId Added(int number) const { return added.at(static_cast<std::size_t>(number) - 1); }
    void SetCounts(
        std::initializer_list<std::pair<std::string TrainRecord::*, const char*>> counts) {
        TrainRecord train = testing::SoldOutTrain();
        for (const auto& [field, count] : counts) {
            train.*field = count;
        }
        service.SetTrain(train);
    }
    bool WaitUntilAllEnded(std::chrono::milliseconds limit = 5s) {
        return testing::WaitUntilAllEnded(Engine(), observer, limit);
    }
    // Holds `operation` in the service, starts grabbing, waits until `held` calls of it are in
    // flight and stops grabbing while they are; the test releases them.
    void StopWhileHeld(const char* operation, int held = 1) {
        service.Hold(operation);
        Engine().StartGrabbing();
        ASSERT_TRUE(service.WaitForHeld(held));
        Engine().StopGrabbing();
    }
    std::vector<std::string> SeatsTried() const {
        std::vector<std::string> seats;
        for (const auto& call : service.CallsOf("CheckOrderInfo")) {
            seats.push_back(call.arguments[0]);
        }
        return seats;
    }

    GrabPacing pacing;
    GrabListModel list;
    std::vector<GrabRowId> added;
    ScriptedGrabService service;
    RecordingObserver observer{list};
    // Declared last because it is handed the list, the service and the observer: they must still
    // exist while its workers end.
    std::unique_ptr<GrabEngine> engine;
};

TEST_F(GrabEngineTest, OnlyClassesWithTicketsGetAnAttempt) {
    RowSpec spec;
    spec.seats = {{"硬卧", ""}, {"硬座", ""}, {"二等座", ""}};
    AddRow(spec);
    SetCounts({{&TrainRecord::hardSleeperCount, "无"},
               {&TrainRecord::hardSeatCount, "--"},
               {&TrainRecord::secondClassCount, "有"}});

    Engine().StartGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());

    EXPECT_EQ(SeatsTried(), std::vector<std::string>{"O"});
    EXPECT_THAT(observer.LogLines(),
                UnorderedElementsAre(kStartLine, SuccessLine(spec), TripLine(spec), kEndLine));
    EXPECT_EQ(service.CountOf("QueryTrainsForGrab"), 1);
}

TEST_F(GrabEngineTest, AnEmptyCountIsTakenAsAvailable) {
    AddRow(RowSpec{});
    SetCounts({{&TrainRecord::secondClassCount, ""}});
    Engine().StartGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());
    EXPECT_EQ(SeatsTried(), std::vector<std::string>{"O"});
}

TEST_F(GrabEngineTest, AFailedAttemptMovesToTheNextClassWithoutANewQuery) {
    RowSpec spec;
    spec.seats = {{"硬卧", ""}, {"二等座", ""}};
    AddRow(spec);
    SetCounts({{&TrainRecord::hardSleeperCount, "5"}, {&TrainRecord::secondClassCount, "有"}});
    service.QueueAnswers("CheckOrderInfo", {testing::Refused("席位已售完")});

    Engine().StartGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());

    EXPECT_EQ(SeatsTried(), (std::vector<std::string>{"3", "O"}));
    EXPECT_EQ(service.CountOf("QueryTrainsForGrab"), 1);
    EXPECT_EQ(service.CountOf("CheckUser"), 2);
    EXPECT_THAT(observer.LogLines(), Contains(SuccessLine(spec)));
}

// The three refusals share one reason: one line.
TEST_F(GrabEngineTest, FailedAttemptsInEveryClassLeadToANewCycleAndOneLinePerReason) {
    RowSpec spec;
    spec.seats = {{"硬卧", ""}, {"二等座", ""}};
    AddRow(spec);
    SetCounts({{&TrainRecord::hardSleeperCount, "5"}, {&TrainRecord::secondClassCount, "有"}});
    service.QueueAnswers("CheckUser", {testing::NoReply(), testing::NoReply(), testing::NoReply()});

    Engine().StartGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());

    EXPECT_EQ(SeatsTried(), (std::vector<std::string>{"O"}));
    EXPECT_EQ(service.CountOf("QueryTrainsForGrab"), 2);
    EXPECT_THAT(observer.LogLines(),
                UnorderedElementsAre(kStartLine, RefusalLine("核查用户失败"), SuccessLine(spec),
                                     TripLine(spec), kEndLine));
}

// An order step answering the service's "用户未登录" means the session is gone: the row says so,
// querying goes on, and no further attempt is made until the user has signed in again.
TEST_F(GrabEngineTest, AnOrderStepRefusedForNoSignInHoldsOrdersUntilTheNextSignIn) {
    RowSpec spec;
    AddRow(spec);
    SetCounts({{&TrainRecord::secondClassCount, "有"}});
    service.QueueAnswers("SubmitOrderRequest", {testing::SignedOut()});

    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitForRowStatus(Added(1), "登录失效"));
    const int queries = service.CountOf("QueryTrainsForGrab");
    ASSERT_TRUE(service.WaitForCount("QueryTrainsForGrab", queries + 5));
    EXPECT_EQ(service.CountOf("SubmitOrderRequest"), 1);
    EXPECT_EQ(service.CountOf("CheckUser"), 1);
    EXPECT_EQ(observer.SessionLossCount(), 1);
    EXPECT_THAT(observer.LogLines(),
                Not(Contains(RefusalLine("提交订单请求失败!失败原因:用户未登录"))));

    Engine().Session().SignIn();
    ASSERT_TRUE(WaitUntilAllEnded());
    EXPECT_EQ(service.CountOf("SubmitOrderRequest"), 2);
    EXPECT_THAT(observer.LogLines(), Contains(SuccessLine(spec)));
    EXPECT_EQ(observer.SessionLossCount(), 1);
}

struct HandCheckCase {
    const char* name;
    const char* step;
    testing::ScriptedAnswer answer;
};

class GrabEngineHandCheckTest : public GrabEngineTest,
                                public ::testing::WithParamInterface<HandCheckCase> {};

TEST_P(GrabEngineHandCheckTest, AnAnswerMentioningHandCheckEndsTheWorkerWithItsLine) {
    RowSpec spec;
    spec.seats = {{"二等座", ""}, {"硬座", ""}};
    AddRow(spec);
    SetCounts({{&TrainRecord::secondClassCount, "有"}, {&TrainRecord::hardSeatCount, "有"}});
    service.SetAnswer(GetParam().step, GetParam().answer);

    Engine().StartGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());

    EXPECT_THAT(
        observer.LogLines(),
        UnorderedElementsAre(kStartLine, HandCheckLine(spec),
                             ::testing::StartsWith("待查看 " + testing::TripOf(spec)), kEndLine));
    EXPECT_EQ(service.CountOf("CheckUser"), 1) << "no attempt in the next class";
    EXPECT_EQ(service.CountOf("QueryTrainsForGrab"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, GrabEngineHandCheckTest,
    ::testing::Values(HandCheckCase{"NoOrderNumber", "QueryOrderWaitTime", testing::Answered("")},
                      HandCheckCase{"NoOrderResult", "ResultOrderForDcQueue",
                                    testing::Refused("出票失败")},
                      HandCheckCase{"AStepThatSaysTheOrderMayExist", "SubmitOrderRequest",
                                    Fail(ServiceErrorKind::kHandCheck, "请确认")}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(GrabEngineTest, ThreeEmptyPollsAtTheRealPaceTakeSixSeconds) {
    pacing = GrabPacing{};
    AddRow(RowSpec{});
    SetCounts({{&TrainRecord::secondClassCount, "有"}});
    service.SetAnswer("QueryOrderWaitTime", testing::Answered(""));

    const auto start = std::chrono::steady_clock::now();
    Engine().StartGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded(10s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 6s);
    EXPECT_EQ(service.CountOf("QueryOrderWaitTime"), 3);
    EXPECT_THAT(observer.LogLines(), Contains(HandCheckLine(RowSpec{})));
}

// Each journey queries with its own purpose: a journey with a student traveller as a student.
TEST_F(GrabEngineTest, StudentTicketsQueryWithTheStudentFlag) {
    const std::vector<std::pair<TicketType, const char*>> cases{{TicketType::kStudent, "student"},
                                                                {TicketType::kAdult, "adult"},
                                                                {TicketType::kChild, "adult"}};
    // A date of its own each, so that each query names its journey.
    std::map<std::string, std::string> flagOfDate;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        RowSpec spec = testing::ForAccountPassenger(RowSpec{}, static_cast<int>(i));
        spec.ticketType = cases[i].first;
        spec.date = "2024-05-0" + std::to_string(i + 1);
        flagOfDate[spec.date] = cases[i].second;
        AddRow(spec);
    }
    Engine().StartGrabbing();
    const auto everyDateQueried = [&] {
        std::set<std::string> dates;
        for (const auto& call : service.CallsOf("QueryTrainsForGrab")) {
            dates.insert(call.arguments[1]);
        }
        return dates.size() == cases.size();
    };
    ASSERT_TRUE(service.WaitForCount("QueryTrainsForGrab", 3));
    while (!everyDateQueried()) {
        const int seen = service.CountOf("QueryTrainsForGrab");
        ASSERT_TRUE(service.WaitForCount("QueryTrainsForGrab", seen + 1));
    }
    Engine().StopGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());

    for (const auto& call : service.CallsOf("QueryTrainsForGrab")) {
        ASSERT_EQ(call.arguments.size(), 4U);
        EXPECT_EQ(call.arguments[0], flagOfDate.at(call.arguments[1])) << call.arguments[1];
        EXPECT_EQ(call.arguments[2], "VNP");
        EXPECT_EQ(call.arguments[3], "AOH");
    }
}

TEST_F(GrabEngineTest, AFailedQueryIsRetriedAfterTheLongPauseWithoutALine) {
    AddRow(RowSpec{});
    service.SetAnswer("QueryTrainsForGrab", testing::Refused("错误"));
    const auto start = std::chrono::steady_clock::now();
    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitForTryCount(3));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2 * pacing.failedQueryPause);
    Engine().StopGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());

    EXPECT_EQ(observer.LogLines(), (std::vector<std::string>{kStartLine, kStopLine}));
    EXPECT_EQ(service.CountOf("CheckUser"), 0);
    const std::vector<int> tries = observer.TryCounts();
    for (std::size_t i = 0; i < tries.size(); ++i) {
        EXPECT_EQ(tries[i], static_cast<int>(i) + 1);
    }
}

// Waits out one whole five-second pause, so it takes a little over five seconds.
TEST_F(GrabEngineTest, AtTheRealPaceAFailedQueryWaitsFiveSecondsUnlessStopped) {
    pacing = GrabPacing{};
    const auto pause = 5s;
    AddRow(RowSpec{});
    service.SetAnswer("QueryTrainsForGrab", testing::Refused("错误"));
    Engine().StartGrabbing();
    ASSERT_TRUE(service.WaitForCount("QueryTrainsForGrab", 2, 30000));
    std::vector<testing::ServiceCall> queries = service.CallsOf("QueryTrainsForGrab");
    EXPECT_GE(queries[1].at - queries[0].at, pause);

    // Stopped in the second pause, the worker ends before that pause could have run out.
    Engine().StopGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded(30s));
    EXPECT_LT(std::chrono::steady_clock::now(), queries[1].at + pause);
    EXPECT_EQ(service.CountOf("QueryTrainsForGrab"), 2);
}

TEST_F(GrabEngineTest, ARowWithoutSeatCodesQueriesForeverAndNeverOrders) {
    RowSpec spec;
    spec.seats = {{"无座", ""}};
    AddRow(spec);
    SetCounts({{&TrainRecord::noSeatCount, "有"}, {&TrainRecord::secondClassCount, "有"}});
    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitForTryCount(5));
    Engine().StopGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());
    EXPECT_EQ(service.CountOf("CheckUser"), 0);
}

// Nothing to grab: grabbing ends at once without beginning, and says why.
TEST_F(GrabEngineTest, EmptyListEndsAtOnceForNothingToGrabAndStartsNoWorker) {
    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitUntilNotRunning());
    EXPECT_EQ(observer.CountOf<GrabStarted>(), 0);
    ASSERT_EQ(observer.CountOf<GrabEnded>(), 1);
    EXPECT_TRUE(std::get<GrabEnded>(observer.Events().back()).nothingToGrab);
    EXPECT_EQ(observer.LogLines(), (std::vector<std::string>{kNothingToGrabLine}));
    EXPECT_FALSE(Engine().IsRunning());
    EXPECT_TRUE(Engine().WorkerRows().empty());

    Engine().StopGrabbing();
    EXPECT_EQ(observer.CountOf<GrabEnded>(), 1) << "stopping ended grabbing ends nothing again";
}

TEST_F(GrabEngineTest, ThreeRowsStartThreeWorkersInRowOrderBeforeTheStartLine) {
    int day = 0;
    for (const char* train : {"G1", "G2", "G3"}) {
        RowSpec spec;
        spec.train = train;
        spec.date = "2024-05-0" + std::to_string(++day);  // each query names its journey
        AddRow(spec);
    }
    service.Hold("QueryTrainsForGrab");
    std::vector<GrabRowId> rowsAtStartLine;
    observer.SetLogHook([&](const std::string& line) {
        if (line == kStartLine) {
            rowsAtStartLine = Engine().WorkerRows();
        }
    });
    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitForLogLines(1));
    ASSERT_TRUE(service.WaitForHeld(3));

    EXPECT_EQ(rowsAtStartLine, (std::vector<GrabRowId>{Added(1), Added(2), Added(3)}));
    std::set<int> threads;
    std::set<std::string> dates;
    for (const auto& call : service.Calls()) {
        threads.insert(call.thread);
        dates.insert(call.arguments[1]);
    }
    EXPECT_EQ(threads.size(), 3u);
    EXPECT_EQ(dates, (std::set<std::string>{"2024-05-01", "2024-05-02", "2024-05-03"}));
    // Each worker readied its own thread once, before its first query.
    const std::vector<int> prepared = service.PreparedThreads();
    EXPECT_EQ(std::set<int>(prepared.begin(), prepared.end()), threads);
    EXPECT_EQ(prepared.size(), 3u);
    service.ReleaseHeld();
    Engine().StopGrabbing();
}

TEST_F(GrabEngineTest, StopEndsRunningWorkersBeforeTheirNextStep) {
    for (const char* train : {"G1", "G2", "G3"}) {
        RowSpec spec;
        spec.train = train;
        AddRow(spec);
    }
    SetCounts({{&TrainRecord::secondClassCount, "有"}});
    ASSERT_NO_FATAL_FAILURE(StopWhileHeld("CheckOrderInfo", 3));
    EXPECT_FALSE(Engine().IsRunning());
    service.ReleaseHeld();
    ASSERT_TRUE(WaitUntilAllEnded());

    EXPECT_EQ(service.CountOf("GetQueueCount"), 0);
    EXPECT_EQ(service.CountOf("QueryTrainsForGrab"), 3);
    EXPECT_EQ(observer.LogLines(), (std::vector<std::string>{kStartLine, kStopLine}));
}

TEST_F(GrabEngineTest, StopEndsPausingWorkersAtOnce) {
    pacing.cyclePause = 10s;
    for (const char* train : {"G1", "G2", "G3"}) {
        RowSpec spec;
        spec.train = train;
        AddRow(spec);
    }
    Engine().StartGrabbing();
    ASSERT_TRUE(service.WaitForCount("QueryTrainsForGrab", 3));
    // Whether the stop finds a worker in its pause or just before it, no worker may wait the
    // pause out.
    Engine().StopGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded(15s));
    // Every worker ended before the first of the pauses could have run out.
    const std::vector<testing::ServiceCall> queries = service.CallsOf("QueryTrainsForGrab");
    ASSERT_EQ(queries.size(), 3u);
    EXPECT_LT(std::chrono::steady_clock::now(), queries[0].at + pacing.cyclePause);
}

TEST_F(GrabEngineTest, AnOrderAlreadyQueuedIsFollowedToItsResultAfterStop) {
    AddRow(RowSpec{});
    SetCounts({{&TrainRecord::secondClassCount, "有"}});
    ASSERT_NO_FATAL_FAILURE(StopWhileHeld("QueryOrderWaitTime"));
    service.ReleaseHeld();
    ASSERT_TRUE(WaitUntilAllEnded());
    EXPECT_EQ(service.CountOf("ResultOrderForDcQueue"), 1);
    const std::vector<std::string> lines = observer.LogLines();
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[lines.size() - 2], SuccessLine(RowSpec{}));
    EXPECT_EQ(lines.back(), TripLine(RowSpec{}));
}

TEST_F(GrabEngineTest, StartWhileARowsWorkerRunsAddsNoSecondWorker) {
    pacing.cyclePause = 10s;
    AddRow(RowSpec{});
    Engine().StartGrabbing();
    ASSERT_TRUE(service.WaitForCount("QueryTrainsForGrab", 1));
    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitForCount<GrabStarted>(2));
    EXPECT_EQ(Engine().WorkerRows(), std::vector<GrabRowId>{Added(1)});
    EXPECT_EQ(Engine().LiveWorkerCount(), 1);
}

TEST_F(GrabEngineTest, StartAfterStopTakesOverOnlyWhenTheStoppedWorkerHasEnded) {
    AddRow(RowSpec{});
    SetCounts({{&TrainRecord::secondClassCount, "有"}});
    ASSERT_NO_FATAL_FAILURE(StopWhileHeld("CheckUser"));
    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitForCount<GrabStarted>(2));
    EXPECT_EQ(Engine().WorkerRows(), (std::vector<GrabRowId>{Added(1), Added(1)}));
    // The new worker's thread runs; it stands behind the old one, still held in its session
    // check. A new worker that did not wait would query while the old one is inside the
    // service, which the overlap check below catches whenever that query comes.
    EXPECT_TRUE(service.WaitForPreparedThreads(2));
    EXPECT_EQ(service.CountOf("QueryTrainsForGrab"), 1) << "the new worker waits";

    service.ReleaseHeld();
    ASSERT_TRUE(WaitUntilAllEnded());
    EXPECT_EQ(service.CountOf("QueryTrainsForGrab"), 2);
    EXPECT_EQ(service.CountOf("ConfirmSingleForQueue"), 1);
    EXPECT_THAT(observer.LogLines(),
                ElementsAre(kStartLine, kStopLine, kStartLine, SuccessLine(RowSpec{}),
                            TripLine(RowSpec{}), kEndLine));
    EXPECT_FALSE(service.TrainCallsInterleave());
    EXPECT_FALSE(service.TrainCallsOverlapped());
}

TEST_F(GrabEngineTest, StartAfterStopNeverRepeatsAnOrderThatWasAlreadyQueued) {
    AddRow(RowSpec{});
    SetCounts({{&TrainRecord::secondClassCount, "有"}});
    ASSERT_NO_FATAL_FAILURE(StopWhileHeld("QueryOrderWaitTime"));
    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitForLogLines(2));

    service.ReleaseHeld();
    ASSERT_TRUE(WaitUntilAllEnded());
    EXPECT_EQ(service.CountOf("QueryTrainsForGrab"), 1);
    EXPECT_EQ(service.CountOf("ConfirmSingleForQueue"), 1);
    const auto lines = observer.LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), SuccessLine(RowSpec{})), 1);
}

TEST_F(GrabEngineTest, RepeatedStartAndStopNeverLetsTwoWorkersGrabOneRow) {
    pacing.cyclePause = 1ms;
    service.SetCallDelay(1ms);
    int day = 0;
    for (const char* train : {"G1", "G2", "G3", "G4", "G5"}) {
        RowSpec spec;
        spec.train = train;
        spec.date = "2024-05-0" + std::to_string(++day);  // each journey's queries its own
        AddRow(spec);
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pauseUs(0, 3000);
    for (int round = 0; round < 40; ++round) {
        Engine().StartGrabbing();
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
        Engine().StopGrabbing();
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
    }
    Engine().StartGrabbing();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (Engine().LiveWorkerCount() != 5 || Engine().WorkerRows().size() != 5) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(5ms);
        Engine().StartGrabbing();  // releases ended workers from the list
    }
    Engine().StopGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());
    EXPECT_FALSE(service.TrainCallsInterleave());
    EXPECT_FALSE(service.TrainCallsOverlapped());
}

TEST_F(GrabEngineTest, ClosingTheProgramEndsWorkersWaitingForTheirOrderNumber) {
    pacing = GrabPacing{};
    AddRow(RowSpec{});
    SetCounts({{&TrainRecord::secondClassCount, "有"}});
    service.SetAnswer("QueryOrderWaitTime", testing::Answered(""));
    Engine().StartGrabbing();
    ASSERT_TRUE(service.WaitForCount("QueryOrderWaitTime", 1));

    const auto closing = std::chrono::steady_clock::now();
    engine.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, 1s);
    EXPECT_EQ(service.CountOf("QueryOrderWaitTime"), 1);
}

// A row whose order was placed is done: a later start skips it, until the user asks for it again
// (重新抢票): the row is then waiting, and grabs at the next start, not before.
TEST_F(GrabEngineTest, AConcludedRowIsNotStartedAgainUntilRegrabbed) {
    AddRow(RowSpec{});
    SetCounts({{&TrainRecord::secondClassCount, "有"}});
    Engine().StartGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());
    ASSERT_EQ(service.CountOf("ConfirmSingleForQueue"), 1);
    RowState ordered{RowStatus::kOrdered, "E123456789"};
    ordered.ordered = OrderedAlternative{std::chrono::year{2024} / 5 / 1, "G101", "二等座"};
    EXPECT_EQ(list.State(Added(1)), ordered) << "the state names the alternative ordered";

    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitForLine(kNothingToGrabLine));  // nothing to grab: ended at once
    EXPECT_EQ(Engine().LiveWorkerCount(), 0);
    EXPECT_TRUE(Engine().WorkerRows().empty());
    EXPECT_EQ(service.CountOf("QueryTrainsForGrab"), 1);

    Engine().RegrabRow(Added(1));
    EXPECT_EQ(list.State(Added(1)), RowState{});
    EXPECT_TRUE(Engine().WorkerRows().empty()) << "grabbing is not running";
    EXPECT_EQ(service.CountOf("QueryTrainsForGrab"), 1);

    Engine().StartGrabbing();
    ASSERT_TRUE(service.WaitForCount("ConfirmSingleForQueue", 2));
    ASSERT_TRUE(observer.WaitForLogLines(9));
    const std::vector<std::string> lines = observer.LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kStartLine), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), SuccessLine(RowSpec{})), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), TripLine(RowSpec{})), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kEndLine), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kNothingToGrabLine), 1);
    EXPECT_EQ(lines.back(), kEndLine);
}

// 重新抢票 while grabbing runs grabs the row at once.
TEST_F(GrabEngineTest, ARegrabbedRowGrabsAtOnceWhileGrabbingRuns) {
    AddRow(RowSpec{});
    RowSpec soldOut;  // keeps grabbing running: its class never has tickets
    soldOut.train = "G7";
    soldOut.date = "2024-05-02";
    soldOut.seats = {{"硬座", ""}};
    AddRow(soldOut);
    SetCounts({{&TrainRecord::secondClassCount, "有"}});
    ASSERT_TRUE(list.SetState(Added(1), {RowStatus::kGrabbing, {}}));
    ASSERT_TRUE(list.SetState(Added(1), {RowStatus::kOrdered, "E1"}));
    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitForLine(kStartLine));
    EXPECT_EQ(Engine().WorkerRows(), std::vector<GrabRowId>{Added(2)});
    Engine().RegrabRow(Added(1));
    EXPECT_EQ(Engine().WorkerRows(), (std::vector<GrabRowId>{Added(2), Added(1)}));
    ASSERT_TRUE(observer.WaitForLine(SuccessLine(RowSpec{})));
    Engine().StopGrabbing();
}

// A refusal the service repeats on every cycle is logged once per distinct reason and shown in
// the row's status each time it changes.
// After a restart: the journey whose order was placed before is not grabbed; another day goes
// on, and only its date is queried.
TEST_F(GrabEngineTest, ADoneRowReadBackIsSkipped) {
    RowSpec done;
    added.push_back(list.AppendRow(MakeRow(done), {RowStatus::kOrdered, "E1"}));
    RowSpec otherDay;
    otherDay.train = "G105";
    otherDay.date = "2024-05-02";
    AddRow(otherDay);
    Engine().StartGrabbing();

    ASSERT_TRUE(service.WaitForCount("QueryTrainsForGrab", 3));
    EXPECT_EQ(Engine().GrabbingRows(), std::vector<GrabRowId>{Added(2)});
    for (const testing::ServiceCall& call : service.CallsOf("QueryTrainsForGrab")) {
        EXPECT_EQ(call.arguments[1], "2024-05-02");
    }
    Engine().StopGrabbing();
    EXPECT_EQ(list.State(Added(1))->status, RowStatus::kOrdered);
}

TEST_F(GrabEngineTest, RepeatedRefusalsAreLoggedOncePerReasonAndShownInTheRow) {
    AddRow(RowSpec{});
    SetCounts({{&TrainRecord::secondClassCount, "有"}});
    service.SetAnswer("CheckOrderInfo", testing::Refused("学生票的乘车人必须是学生"));
    Engine().StartGrabbing();
    ASSERT_TRUE(service.WaitForCount("CheckOrderInfo", 5));
    for (const char* answer : {"系统繁忙", "请到<a href=\"../x\">[未完成订单]</a>处理"}) {
        service.SetAnswer("CheckOrderInfo", testing::Refused(answer));
        const int seen = service.CountOf("CheckOrderInfo");
        ASSERT_TRUE(service.WaitForCount("CheckOrderInfo", seen + 5));
    }
    Engine().StopGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());

    const std::string first = "检查订单信息失败!失败原因:学生票的乘车人必须是学生";
    const std::string second = "检查订单信息失败!失败原因:系统繁忙";
    const std::string third = "检查订单信息失败!失败原因:请到[未完成订单]处理";  // no markup
    EXPECT_THAT(observer.LogLines(),
                UnorderedElementsAre(kStartLine, RefusalLine(first), RefusalLine(second),
                                     RefusalLine(third), kStopLine))
        << "stopped: no end line";
    // Grabbing, each reason once as it changes, then stopped.
    EXPECT_EQ(observer.RowStatuses(Added(1)),
              (std::vector<std::string>{"抢票中", first, second, third, "已停止"}));
    EXPECT_EQ(service.CountOf("ConfirmSingleForQueue"), 0);
}

}  // namespace
}  // namespace lunvex
