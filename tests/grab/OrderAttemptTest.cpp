// The order pipeline of one attempt: its outcomes, the values passed along, the order-number
// polls, and how a stop or the program's end cuts an attempt short.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "GrabRows.h"
#include "ScriptedGrabService.h"
#include "grab/OrderAttempt.h"
#include "grab/ReadGrabTask.h"
#include "grab/RowState.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedGrabService;

// The calls of a successful attempt, in order. The names must match the operations the scripted
// service records, since the tests compare whole lists and look up a failing step here.
const std::vector<std::string> kPipeline{
    "CheckUser",     "SubmitOrderRequest",    "LoadBookingPage",    "CheckOrderInfo",
    "GetQueueCount", "ConfirmSingleForQueue", "QueryOrderWaitTime", "ResultOrderForDcQueue"};

// One attempt in class `seatType`: the row's task and a session with the query's train values.
struct SeatAttempt {
    // The session is both input and output: the attempt reads the train's values from it and
    // writes the passenger texts and the order number back, so tests look at it after `Run`.
    // `result` is kept as well, because the text alone does not tell the kind of failure.
    GrabRequest task;
    OrderSession session;
    std::optional<AttemptResult> result;

    // "placed", or the attempt's failure as the user reads it, or nothing when it was abandoned.
    std::optional<std::string> Run(const OrderAttemptContext& context) {
        // An empty result means the attempt was cut short, which is neither an order nor a
        // failure; the callers see it as `std::nullopt`.
        result = OrderAttempt(task, session, context);
        if (!result) {
            return std::nullopt;
        }
        return result->Placed() ? std::string("placed")
                                : OrderStepFailureText(result->step, result->message);
    }
};

// Fills in by hand what must be in the session before an attempt starts. The ticket type goes
// through the row spec, so that the task and the session's passenger agree on it.
SeatAttempt AttemptForSeat(const std::string& seatType,
                           TicketType ticketType = TicketType::kAdult) {
    testing::RowSpec spec;
    spec.ticketType = ticketType;
    SeatAttempt attempt;
    attempt.task = testing::MakeRow(spec);
    const TrainRecord train = testing::SoldOutTrain();
    attempt.session.trainNo = train.trainNo;
    attempt.session.trainLocation = "Q6";
    attempt.session.seatType = seatType;
    attempt.session.secretStr = train.secretStr;
    attempt.session.leftTicket = train.leftTicket;
    const PassengerRecord& p = attempt.task.passenger;
    attempt.session.passengers = {OrderPassenger{attempt.task.ticketType, p.passenger_name,
                                                 p.passenger_type, p.passenger_id_type_code,
                                                 p.passenger_id_no}};
    return attempt;
}

class OrderAttemptTest : public ::testing::Test {
protected:
    // A 50 ms pause keeps the tests quick and is still long enough to measure. The default tokens
    // have no source behind them, so they never report a stop. `stop` and `shutdown` are separate
    // because they act differently once the order is queued.
    OrderAttemptContext Context(std::stop_token stop = {}, std::stop_token shutdown = {}) {
        GrabPacing pacing;
        pacing.orderPollPause = 50ms;
        return OrderAttemptContext{service, pacing, stop, shutdown};
    }
    // Just the names of the recorded calls, in the order recorded, for comparing with `kPipeline`.
    std::vector<std::string> Operations() const {
        std::vector<std::string> operations;
        for (const auto& call : service.Calls()) {
            operations.push_back(call.operation);
        }
        return operations;
    }

    ScriptedGrabService service;
};

// `step` has to be a name from `kPipeline`. `kind` defaults to a refusal, which also covers a user
// check that gets no answer.
struct FailureCase {
    const char* name;
    const char* step;
    testing::ScriptedAnswer answer;
    const char* result;
    ServiceErrorKind kind = ServiceErrorKind::kRefused;
};

class OrderAttemptFailureTest : public OrderAttemptTest,
                                public ::testing::WithParamInterface<FailureCase> {};

// Only the named step is scripted to fail, and the calls made must be the pipeline up to and
// including it. Any later call would mean the attempt went on after a failure.
TEST_P(OrderAttemptFailureTest, FirstFailingStepDecidesAndEndsTheAttempt) {
    const FailureCase& failure = GetParam();
    service.SetAnswer(failure.step, failure.answer);
    SeatAttempt task = AttemptForSeat("O");

    EXPECT_EQ(task.Run(Context()), failure.result);
    ASSERT_TRUE(task.result.has_value());
    EXPECT_EQ(task.result->failure, failure.kind);

    const auto failing = std::find(kPipeline.begin(), kPipeline.end(), failure.step);
    // The end of the range is one past the failing step, so that step is included:
    // `CheckOrderInfo` is fourth, which gives four calls.
    std::vector<std::string> expected(kPipeline.begin(), failing + 1);
    // An empty order number is not final at once: the poll is made three times before the attempt
    // gives up. The prefix holds one of them, so two more are added.
    if (std::string(failure.step) == "QueryOrderWaitTime") {
        expected.insert(expected.end(), 2, "QueryOrderWaitTime");
    }
    EXPECT_EQ(Operations(), expected);
}

using testing::Refused;
using testing::SignedOut;

// The user check and the booking page have fixed texts that leave out the service's words, while
// the other refusals add them after the colon, even when there are none. In the last two steps the
// confirmation has already gone out and an order may exist, so their failures ask for a check by
// hand instead of counting as refusals.
INSTANTIATE_TEST_SUITE_P(
    Steps, OrderAttemptFailureTest,
    ::testing::Values(
        FailureCase{"NoAnswerToTheUserCheck", "CheckUser", testing::NoReply(), "核查用户失败"},
        FailureCase{"UserCheckSignedOut", "CheckUser", SignedOut(), "核查用户失败",
                    ServiceErrorKind::kSignedOut},
        FailureCase{"RequestRefused", "SubmitOrderRequest", Refused("车票信息已过期"),
                    "提交订单请求失败!失败原因:车票信息已过期"},
        FailureCase{"RequestRefusedWithoutWords", "SubmitOrderRequest", Refused(),
                    "提交订单请求失败!失败原因:"},
        FailureCase{"BookingPageRefused", "LoadBookingPage", Refused("失败"), "初始化信息失败!"},
        FailureCase{"OrderCheckRefused", "CheckOrderInfo", Refused("席位已售完"),
                    "检查订单信息失败!失败原因:席位已售完"},
        FailureCase{"QueueCountRefused", "GetQueueCount", Refused("获取队列数量失败"),
                    "获取队列数量失败!失败原因:获取队列数量失败"},
        FailureCase{"ConfirmationRefused", "ConfirmSingleForQueue", Refused("排队人数过多"),
                    "确认进入队列失败!失败原因:排队人数过多"},
        FailureCase{"RequestSignedOut", "SubmitOrderRequest", SignedOut(),
                    "提交订单请求失败!失败原因:用户未登录", ServiceErrorKind::kSignedOut},
        // The service's words do not make a hand check; only a step whose order may exist does.
        FailureCase{"ARefusalAskingToLookByHandIsARefusal", "CheckOrderInfo", Refused("请手动处理"),
                    "检查订单信息失败!失败原因:请手动处理"},
        FailureCase{"NoOrderNumber", "QueryOrderWaitTime", testing::Answered(""),
                    "确认订单等待时间失败,请手动查看购票结果!", ServiceErrorKind::kHandCheck},
        FailureCase{"NoOrderResult", "ResultOrderForDcQueue", Refused("出票失败"),
                    "获取单程队列订单结果失败,请手动查看购票结果!", ServiceErrorKind::kHandCheck}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Follows the values from step to step. token-1 is passed to each call from the order check on,
// and the order number from the poll goes to the result query and into the session. The queue
// count and the confirmation take different left-ticket values, left-G101 and page-left, so mixing
// them up fails here.
TEST_F(OrderAttemptTest, SuccessPassesEveryValueAlong) {
    SeatAttempt task = AttemptForSeat("3");
    ASSERT_EQ(task.Run(Context()), "placed");
    EXPECT_EQ(Operations(), kPipeline);

    using Args = std::vector<std::string>;
    EXPECT_EQ(service.CallsOf("SubmitOrderRequest")[0].arguments,
              (Args{"secret-G101", "2024-05-01", "adult", "北京南", "上海虹桥"}));
    EXPECT_EQ(service.CallsOf("CheckOrderInfo")[0].arguments,
              (Args{"3", "1", "张三", "1", "1", "110101199001011234", "token-1"}));
    EXPECT_EQ(
        service.CallsOf("GetQueueCount")[0].arguments,
        (Args{"1515974400000", "24000G101", "G101", "3", "VNP", "AOH", "left-G101", "token-1"}));
    EXPECT_EQ(service.CallsOf("ConfirmSingleForQueue")[0].arguments,
              (Args{"pts-3", "ops-张三", "key-check", "page-left", "Q6", "", "000", "token-1"}));
    EXPECT_EQ(service.CallsOf("QueryOrderWaitTime")[0].arguments, (Args{"token-1"}));
    EXPECT_EQ(service.CallsOf("ResultOrderForDcQueue")[0].arguments,
              (Args{"E123456789", "token-1"}));
    EXPECT_EQ(task.session.orderId, "E123456789");
    EXPECT_EQ(task.session.passengerTexts.passengerTicketStr, "pts-3");
}

// Only the student ticket changes the purpose code; child and disabled soldier tickets are sent as
// adult.
TEST_F(OrderAttemptTest, PurposeCodeFollowsTheTicketType) {
    const std::vector<std::pair<TicketType, std::string>> cases{
        {TicketType::kAdult, "adult"},
        {TicketType::kChild, "adult"},
        {TicketType::kStudent, "student"},
        {TicketType::kDisabledSoldier, "adult"}};
    for (const auto& [ticketType, purpose] : cases) {
        // A new service for each type, so that index 0 is this attempt's own request and not the
        // first one of an earlier round. The default pacing costs no time because the first poll
        // already brings a number.
        ScriptedGrabService fresh;
        SeatAttempt task = AttemptForSeat("O", ticketType);
        OrderAttemptContext context{fresh, GrabPacing{}, {}, {}};
        ASSERT_EQ(task.Run(context), "placed");
        EXPECT_EQ(fresh.CallsOf("SubmitOrderRequest")[0].arguments[2], purpose)
            << TicketTypeItem(ticketType);
    }
}

TEST_F(OrderAttemptTest, PollsUntilAnOrderNumberComesWithAPauseAfterEachEmptyAnswer) {
    // Two empty answers and then a number make three polls with two pauses of 50 ms, hence the
    // lower bound of 100 ms.
    service.QueueAnswers("QueryOrderWaitTime", {testing::Answered(""), testing::Answered(""),
                                                testing::Answered("E000000042")});
    SeatAttempt task = AttemptForSeat("O");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(task.Run(Context()), "placed");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_EQ(service.CountOf("QueryOrderWaitTime"), 3);
    EXPECT_EQ(service.CallsOf("ResultOrderForDcQueue")[0].arguments[0], "E000000042");
}

// Three pauses of 50 ms make 150 ms, so the last empty answer is followed by a pause too, although
// no poll comes after it. Without an order number the result is not asked for.
TEST_F(OrderAttemptTest, ThreeEmptyPollsWaitAfterTheLastOneToo) {
    service.SetAnswer("QueryOrderWaitTime", testing::Answered(""));
    SeatAttempt task = AttemptForSeat("O");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(task.Run(Context()), "确认订单等待时间失败,请手动查看购票结果!");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    EXPECT_EQ(service.CountOf("ResultOrderForDcQueue"), 0);
}

// When the confirmation gets no answer, it may still have reached the service, so this is not a
// failure yet. The polls decide: a number means placed, none after three polls means a check by
// hand. The confirmation must go out exactly once, as repeating it could queue a second order.
TEST_F(OrderAttemptTest, AConfirmationWithoutAnswerIsSettledByThePolls) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"E000000007", "placed"}, {"", "确认订单等待时间失败,请手动查看购票结果!"}};
    for (const auto& [orderNumber, result] : cases) {
        SCOPED_TRACE(orderNumber.empty() ? "no order number comes" : "an order number comes");
        ScriptedGrabService fresh;
        fresh.SetAnswer("ConfirmSingleForQueue", testing::NoReply());
        fresh.SetAnswer("QueryOrderWaitTime", testing::Answered(orderNumber));
        SeatAttempt task = AttemptForSeat("O");
        GrabPacing pacing;
        pacing.orderPollPause = 1ms;
        EXPECT_EQ(task.Run({fresh, pacing, {}, {}}), result);
        EXPECT_EQ(fresh.CountOf("ConfirmSingleForQueue"), 1);
        EXPECT_EQ(fresh.CountOf("QueryOrderWaitTime"), orderNumber.empty() ? 3 : 1);
    }
}

// The stop is looked at before the first step as well, so not even the user check goes out.
TEST_F(OrderAttemptTest, StopBeforeTheAttemptSendsNothing) {
    std::stop_source stop;
    stop.request_stop();
    SeatAttempt task = AttemptForSeat("O");
    EXPECT_EQ(task.Run(Context(stop.get_token())), std::nullopt);
    EXPECT_TRUE(service.Calls().empty());
}

// A stop that comes while `heldStep` is in flight: what the attempt answers and which calls it
// made in all.
struct StopCase {
    // `callCount` includes the held call itself.
    const char* heldStep;
    std::optional<std::string> result;
    int callCount;
};

class OrderAttemptStopTest : public OrderAttemptTest,
                             public ::testing::WithParamInterface<StopCase> {};

// The held call keeps the attempt in a known step on its own thread. Waiting until the call is
// held must come before the stop; otherwise the stop could land before an earlier step and change
// the count. The held call is then let go and finishes normally, so the stop can take effect only
// between steps.
TEST_P(OrderAttemptStopTest, StopEndsBeforeTheNextStepUntilTheOrderIsQueued) {
    const StopCase& stopCase = GetParam();
    service.Hold(stopCase.heldStep);
    std::stop_source stop;
    SeatAttempt task = AttemptForSeat("O");
    auto attempt =
        std::async(std::launch::async, [&] { return task.Run(Context(stop.get_token())); });
    ASSERT_TRUE(service.WaitForHeld(1));
    stop.request_stop();
    service.ReleaseHeld();

    EXPECT_EQ(attempt.get(), stopCase.result);
    EXPECT_EQ(static_cast<int>(service.Calls().size()), stopCase.callCount);
}

// Up to the queue count, the attempt ends right after the held step: 1, 4 and 5 calls. From the
// confirmation on, the stop is ignored and all 8 calls are made, since leaving then would lose
// track of an order that may exist.
INSTANTIATE_TEST_SUITE_P(Steps, OrderAttemptStopTest,
                         ::testing::Values(StopCase{"CheckUser", std::nullopt, 1},
                                           StopCase{"CheckOrderInfo", std::nullopt, 4},
                                           StopCase{"GetQueueCount", std::nullopt, 5},
                                           StopCase{"ConfirmSingleForQueue", "placed", 8},
                                           StopCase{"QueryOrderWaitTime", "placed", 8}),
                         [](const auto& held) { return std::string(held.param.heldStep); });

// The same rule when no number comes: the stop arrives during the first poll, yet the remaining
// polls are made and the user gets the hand-check text instead of an abandoned attempt.
TEST_F(OrderAttemptTest, StopDuringThePollPausesStillPollsThreeTimes) {
    service.SetAnswer("QueryOrderWaitTime", testing::Answered(""));
    service.Hold("QueryOrderWaitTime");
    std::stop_source stop;
    SeatAttempt task = AttemptForSeat("O");
    auto attempt =
        std::async(std::launch::async, [&] { return task.Run(Context(stop.get_token())); });
    ASSERT_TRUE(service.WaitForHeld(1));
    stop.request_stop();
    service.ReleaseHeld();
    EXPECT_EQ(attempt.get(), "确认订单等待时间失败,请手动查看购票结果!");
    EXPECT_EQ(service.CountOf("QueryOrderWaitTime"), 3);
}

// Unlike a stop, the program's end does cut the polling short, and the attempt comes back with no
// result.
TEST_F(OrderAttemptTest, ProgramEndCutsThePollPauseShort) {
    service.SetAnswer("QueryOrderWaitTime", testing::Answered(""));
    std::stop_source shutdown;
    SeatAttempt task = AttemptForSeat("O");
    GrabPacing slow;  // the real 2000 ms pause
    OrderAttemptContext context{service, slow, {}, shutdown.get_token()};
    auto attempt = std::async(std::launch::async, [&] { return task.Run(context); });
    // The first poll must have been made before the end is signalled, or the attempt could finish
    // earlier and never reach the pause.
    ASSERT_TRUE(service.WaitForCount("QueryOrderWaitTime", 1));
    const auto start = std::chrono::steady_clock::now();
    shutdown.request_stop();
    EXPECT_EQ(attempt.get(), std::nullopt);
    // One second is well under the 2000 ms pause, so the test passes only if the pause is broken
    // off instead of waited out. The single poll shows that none follows.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(service.CountOf("QueryOrderWaitTime"), 1);
}

}  // namespace
}  // namespace lunvex
