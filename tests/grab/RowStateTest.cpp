// The row state: its transition table and 状态 texts, and every transition driven through the
// engine with the scripted service, with the texts the row shows and whether grabbing runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "EngineWaits.h"
#include "GrabRows.h"
#include "RecordingObserver.h"
#include "ScriptedGrabService.h"
#include "grab/GrabEngine.h"
#include "grab/RowState.h"
#include "support/CaseName.h"
#include "support/PollUntil.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;
using S = RowStatus;

TEST(RowStateTable, TextsAreDrawnFromTheState) {
    // A fixed time, handed to RowStateText below, so the throttle countdown does not depend on the
    // real clock or on how fast the test runs.
    const auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // The state's fields are, in order, status, detail, the other row it names, the order step
    // that failed, and the time a throttle ends. A refusal's wording comes from its step, and some
    // steps leave the detail out: 失败 at kBookingPage shows only 初始化信息失败!. The countdown rounds up
    // to whole seconds, so 59001 ms left reads 60秒, and with nothing left the text changes to 试查中.
    // A hand check does not show its detail either.
    const std::vector<std::pair<RowState, std::string>> cases{
        {{S::kWaiting, {}}, ""},
        {{S::kArmed, {}}, "等待定时开始"},
        {{S::kGrabbing, {}}, "抢票中"},
        {{S::kInParty, {}, GrabRowId{7}}, "同行：第3行"},
        {{S::kWaitingForWorker, {}}, "等待"},
        {{S::kRefused, "系统忙", {}, OrderStep::kSubmitOrder, std::nullopt},
         "提交订单请求失败!失败原因:系统忙"},
        {{S::kRefused, "失败", {}, OrderStep::kBookingPage, std::nullopt}, "初始化信息失败!"},
        {{S::kRefused, "", {}, OrderStep::kUserCheck, std::nullopt}, "核查用户失败"},
        {{S::kRefused, "排队人数过多", {}, OrderStep::kQueueConfirm, std::nullopt},
         "确认进入队列失败!失败原因:排队人数过多"},
        {{S::kThrottled, {}, {}, OrderStep::kNone, now + std::chrono::milliseconds(59001)},
         "查询过于频繁，60秒后继续"},
        {{S::kThrottled, {}, {}, OrderStep::kNone, now}, "查询过于频繁，试查中"},
        {{S::kNotSignedIn, {}}, "未登录"},
        {{S::kSessionLost, {}}, "登录失效"},
        {{S::kOrdered, "E1"}, "已下单：E1"},
        {{S::kHandCheck, "E1"}, "请手动查看"},
        {{S::kStopped, {}}, "已停止"},
        {{S::kStopped, {}, GrabRowId{9}}, "已停止：乘车人当日已有车票(第1行)"},
        {{S::kStopped, "余票不足"}, "已停止：余票不足"},
        {{S::kCancelled, "E1"}, "已取消：E1"},
        {{S::kExpired, "E1"}, "已超时：E1"},
    };
    // The rows named are numbered as the list shows them: row 7 third, row 9 first.
    const RowNumberOf shownAt = [](GrabRowId row) { return row.value == 7 ? 3 : 1; };
    for (const auto& [state, text] : cases) {
        // The status word in the failure message tells which case broke, since several share one
        // status.
        EXPECT_EQ(RowStateText(state, shownAt, now), text) << RowStatusWord(state.status);
    }
}

// Done rows leave only for waiting (重新抢票) or a gone order; nothing that comes late from a
// worker overwrites them. Rows whose order is gone grab again like waiting ones.
TEST(RowStateTable, OnlyTheTableMovesARow) {
    struct Move {
        S from;
        S to;
        bool allowed;
    };
    // A selection of pairs, both allowed and refused, not the whole table. A gone order cannot
    // turn back into kOrdered directly: kCancelled must pass through a grabbing state first.
    // Likewise kGrabbing cannot become kCancelled, because only a row with an order, or one left
    // for a hand check, has something to cancel here.
    const Move moves[] = {
        {S::kWaiting, S::kGrabbing, true},     {S::kWaiting, S::kArmed, true},
        {S::kWaiting, S::kOrdered, false},     {S::kArmed, S::kWaiting, true},
        {S::kArmed, S::kInParty, true},        {S::kGrabbing, S::kRefused, true},
        {S::kRefused, S::kGrabbing, true},     {S::kGrabbing, S::kSessionLost, true},
        {S::kNotSignedIn, S::kGrabbing, true}, {S::kGrabbing, S::kOrdered, true},
        {S::kGrabbing, S::kHandCheck, true},   {S::kGrabbing, S::kStopped, true},
        {S::kGrabbing, S::kWaiting, false},    {S::kGrabbing, S::kCancelled, false},
        {S::kOrdered, S::kGrabbing, false},    {S::kOrdered, S::kStopped, false},
        {S::kOrdered, S::kWaiting, true},      {S::kOrdered, S::kCancelled, true},
        {S::kOrdered, S::kExpired, true},      {S::kHandCheck, S::kCancelled, true},
        {S::kHandCheck, S::kRefused, false},   {S::kCancelled, S::kGrabbing, true},
        {S::kExpired, S::kInParty, true},      {S::kCancelled, S::kOrdered, false},
        {S::kStopped, S::kGrabbing, true},     {S::kStopped, S::kHandCheck, false},
    };
    for (const Move& move : moves) {
        EXPECT_EQ(CanMoveRow(move.from, move.to), move.allowed)
            << RowStatusWord(move.from) << " -> " << RowStatusWord(move.to);
    }
    // The same rule seen through the list: a move the table forbids makes SetState return false
    // and leaves both status and detail as they were, so the late kStopped does not wipe out order
    // E1.
    GrabListModel list;
    const GrabRowId row = list.AppendRow(testing::MakeRow({}));
    ASSERT_TRUE(list.SetState(row, {S::kGrabbing, {}}));
    ASSERT_TRUE(list.SetState(row, {S::kOrdered, "E1"}));
    EXPECT_FALSE(list.SetState(row, {S::kStopped, {}}));
    EXPECT_EQ(list.State(row), (RowState{S::kOrdered, "E1"}));
}

// One run of the engine over the list: what the test does, what row 1 showed, and whether
// grabbing still runs at the end.
struct EngineCase {
    const char* name;
    // Runs on the test's thread with a fresh engine that is not started yet, so the case can
    // script answers or drop the session first. It may return while workers still run; the test
    // body does the waiting or stopping.
    std::function<void(GrabEngine&, testing::ScriptedGrabService&, GrabListModel&, GrabRowId)> run;
    // Compared as a whole, so an extra, missing or repeated state fails the case.
    std::vector<std::string> shown;  // row 1's texts, in order
    // Picks how the test finishes: wait for the engine to end alone and expect the end line, or
    // stop it and expect no such line.
    bool endsByItself;               // the row concluded: grabbing ended, buttons idle
    int sessionLosses = 0;
};

// Member order matters here: the observer registers with the list and the engine is built on list,
// service and observer, so each is declared after what it uses. Destruction runs the other way,
// taking the engine down while the others still exist.
class RowStateEngineTest : public ::testing::TestWithParam<EngineCase> {
protected:
    RowStateEngineTest() {
        // Tiny pauses, set before the engine is built with them, let a case go through several
        // cycles quickly. With both order retry waits at zero, a refused order is tried again
        // without a back-off.
        pacing.failedQueryPause = 1ms;
        pacing.cyclePause = 1ms;
        pacing.orderPollPause = 1ms;
        pacing.orderRetryFirstWait = 0ms;
        pacing.orderRetryLongestWait = 0ms;
        TrainRecord train = testing::SoldOutTrain();
        // Second class gets tickets, so a worker goes on from querying to ordering; a train left
        // sold out would only be queried.
        train.secondClassCount = "有";
        service.SetTrain(train);
        // The observer already watches the list at this point, so it learns of the row and can
        // number it.
        row = list.AppendRow(testing::MakeRow({}));
        engine = std::make_unique<GrabEngine>(list, service, observer, pacing);
    }

    GrabPacing pacing;
    GrabListModel list;
    GrabRowId row;
    testing::ScriptedGrabService service;
    // Given the list, unlike a default-made observer, because the row texts compared below come
    // from its changes.
    testing::RecordingObserver observer{list};
    std::unique_ptr<GrabEngine> engine;
};

TEST_P(RowStateEngineTest, TheRowShowsEachStateItMovesTo) {
    const EngineCase& c = GetParam();
    // An ASSERT failing inside the case leaves only that function; the checks below still run and
    // may report further failures.
    c.run(*engine, service, list, row);
    if (c.endsByItself) {
        ASSERT_TRUE(testing::WaitUntilAllEnded(*engine, observer));
        EXPECT_THAT(observer.LogLines(), ::testing::Contains(testing::kEndLine));
    } else {
        // Rows that keep trying would never conclude, so the run is stopped from here, which also
        // gives the row its closing 已停止.
        engine->StopGrabbing();
        ASSERT_TRUE(testing::WaitUntilAllEnded(*engine, observer));
        EXPECT_THAT(observer.LogLines(), ::testing::Not(::testing::Contains(testing::kEndLine)));
    }
    // Running() is empty if no start or stop was ever told, and empty is not false, so this also
    // proves that the events arrived.
    EXPECT_EQ(observer.Running(), false);
    EXPECT_EQ(observer.RowStatuses(row), c.shown);
    EXPECT_EQ(observer.SessionLossCount(), c.sessionLosses);
}

void Start(GrabEngine& engine) {
    engine.StartGrabbing();
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, RowStateEngineTest,
    ::testing::Values(
        EngineCase{"ordered",
                   [](GrabEngine& e, testing::ScriptedGrabService&, GrabListModel&, GrabRowId) {
                       Start(e);
                   },
                   {"抢票中", "已下单：E123456789"},
                   true},
        EngineCase{"hand check",
                   [](GrabEngine& e, testing::ScriptedGrabService& s, GrabListModel&, GrabRowId) {
                       // The row concludes without an order number to show. It still counts as
                       // finished, so grabbing ends by itself.
                       s.SetAnswer("QueryOrderWaitTime", testing::Answered(""));
                       Start(e);
                   },
                   {"抢票中", "请手动查看"},
                   true},
        EngineCase{"refused, then stopped",
                   [](GrabEngine& e, testing::ScriptedGrabService& s, GrabListModel&, GrabRowId) {
                       s.SetAnswer("CheckOrderInfo", testing::Refused("席位已售完"));
                       Start(e);
                       // By the third check at least two refusals were handled, yet the text is
                       // expected once: the same refusal repeated adds no new state.
                       ASSERT_TRUE(s.WaitForCount("CheckOrderInfo", 3));
                   },
                   {"抢票中", "检查订单信息失败!失败原因:席位已售完", "已停止"},
                   false},
        EngineCase{"not signed in: queries, orders nothing, tells no one of a loss",
                   [](GrabEngine& e, testing::ScriptedGrabService& s, GrabListModel&, GrabRowId) {
                       // Forgotten before the start, so the row's first state is 未登录 and 抢票中 never
                       // shows.
                       e.Session().Forget();
                       Start(e);
                       ASSERT_TRUE(s.WaitForCount("QueryTrainsForGrab", 3));
                       // Read after three queries: tickets were on offer each time, and still the
                       // order's user check was not called.
                       EXPECT_EQ(s.CountOf("CheckUser"), 0);
                   },
                   {"未登录", "已停止"},
                   false},
        EngineCase{"not signed in, then signed in",
                   [](GrabEngine& e, testing::ScriptedGrabService& s, GrabListModel&, GrabRowId) {
                       e.Session().Forget();
                       Start(e);
                       ASSERT_TRUE(s.WaitForCount("QueryTrainsForGrab", 2));
                       // Signing in while the worker runs is enough; there is no second Start, and
                       // the row moves on to 抢票中 and its order.
                       e.Session().SignIn();
                   },
                   {"未登录", "抢票中", "已下单：E123456789"},
                   true},
        EngineCase{"session lost",
                   [](GrabEngine& e, testing::ScriptedGrabService& s, GrabListModel&, GrabRowId) {
                       // The sign-out comes in the middle of ordering, after the row showed 抢票中,
                       // which makes it a loss and not merely a missing sign-in.
                       s.QueueAnswers("SubmitOrderRequest", {testing::SignedOut()});
                       Start(e);
                       // Queries go on after the loss, so the row must be stopped by hand, while
                       // the loss itself is told once.
                       ASSERT_TRUE(s.WaitForCount("QueryTrainsForGrab", 3));
                   },
                   {"抢票中", "登录失效", "已停止"},
                   false,
                   1},
        EngineCase{
            "ordered, cancelled, grabbed again",
            [](GrabEngine& e, testing::ScriptedGrabService& s, GrabListModel& l, GrabRowId r) {
                Start(e);
                ASSERT_TRUE(s.WaitForCount("ResultOrderForDcQueue", 1));
                // Both conditions are needed: the order call is counted before the engine has
                // wound down, and the next steps expect a finished run with no worker left.
                ASSERT_TRUE(testing::PollUntil(  // ended by itself
                    [&e] { return !e.IsRunning() && e.LiveWorkerCount() == 0; }, 5s));
                // No row holds this number, so nothing is marked and the row's state history gains
                // no entry.
                EXPECT_FALSE(e.MarkOrderGone("E000", RowStatus::kCancelled));
                ASSERT_TRUE(e.MarkOrderGone("E123456789", RowStatus::kCancelled));
                EXPECT_EQ(l.State(r), (RowState{RowStatus::kCancelled, "E123456789"}));
                // A new number tells the second order apart from the first in the expected texts.
                s.SetAnswer("QueryOrderWaitTime", testing::Answered("E2"));
                Start(e);
            },
            {"抢票中", "已下单：E123456789", "已取消：E123456789", "抢票中", "已下单：E2"},
            true},
        EngineCase{"ordered, expired",
                   [](GrabEngine& e, testing::ScriptedGrabService& s, GrabListModel&, GrabRowId) {
                       Start(e);
                       ASSERT_TRUE(s.WaitForCount("ResultOrderForDcQueue", 1));
                       ASSERT_TRUE(testing::PollUntil(  // ended by itself
                           [&e] { return !e.IsRunning() && e.LiveWorkerCount() == 0; }, 5s));
                       // Nothing is started again: the finished run's end line is already logged,
                       // and the expiry only adds one more state to the row.
                       ASSERT_TRUE(e.MarkOrderGone("E123456789", RowStatus::kExpired));
                   },
                   {"抢票中", "已下单：E123456789", "已超时：E123456789"},
                   true},
        EngineCase{"ordered, 重新抢票: waiting, and grabs at the next start",
                   [](GrabEngine& e, testing::ScriptedGrabService& s, GrabListModel&, GrabRowId r) {
                       Start(e);
                       ASSERT_TRUE(s.WaitForCount("ResultOrderForDcQueue", 1));
                       ASSERT_TRUE(testing::PollUntil(  // ended by itself
                           [&e] { return !e.IsRunning() && e.LiveWorkerCount() == 0; }, 5s));
                       e.RegrabRow(r);
                       // Regrabbing puts the row back to waiting but starts no worker; only the
                       // Start below does. The script is unchanged, so the second order carries
                       // the same number.
                       EXPECT_EQ(e.LiveWorkerCount(), 0);
                       Start(e);
                   },
                   {"抢票中", "已下单：E123456789", "", "抢票中", "已下单：E123456789"},
                   true}),
    testing::NameOfCase{});

// A party booked one passenger at a time is one journey: one line, one state, one order for
// both.
TEST(RowStateParty, APartyIsOneJourneyWithOneState) {
    GrabListModel list;
    // Made before the rows are added, since it learns of them only through changes.
    testing::RecordingObserver observer(list);
    const GrabRowId first =
        list.AppendToParty(testing::MakeRow(testing::ForAccountPassenger({}, 0)));
    const GrabRowId second =
        list.AppendToParty(testing::MakeRow(testing::ForAccountPassenger({}, 2)));
    // The second passenger joins the existing row, so both calls return one id and either can be
    // used to look up the state below.
    EXPECT_EQ(second, first);
    EXPECT_EQ(list.RowCount(), 1);
    testing::ScriptedGrabService service;
    TrainRecord train = testing::SoldOutTrain();
    train.secondClassCount = "有";
    service.SetTrain(train);
    // Declared last so that it is destroyed before the service, observer and list it uses. It is
    // given no pacing, so its own defaults apply.
    GrabEngine engine(list, service, observer);
    engine.StartGrabbing();
    ASSERT_TRUE(testing::WaitUntilAllEnded(engine, observer));
    EXPECT_EQ(observer.RowStatuses(second),
              (std::vector<std::string>{"抢票中", "已下单：E123456789"}));
    EXPECT_EQ(list.State(second)->detail, "E123456789");
    const auto checks = service.CallsOf("CheckOrderInfo");
    // One check call means one order; booking the passengers separately would have made two.
    ASSERT_EQ(checks.size(), 1u);
    // Two arguments for the order and five for each passenger: 2 + 2 * 5 = 12, where a single
    // passenger would give 7.
    EXPECT_EQ(checks[0].arguments.size(), 2u + 2u * 5u) << "both passengers on the one order";
}

}  // namespace
}  // namespace lunvex
