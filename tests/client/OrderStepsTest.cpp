// Real reply shapes of the order steps, read by the step's reader and turned into the typed
// outcome grabbing sees: the one place where the client's result texts are compared.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "client/OrderSteps.h"
#include "client/ReplyReaders.h"
#include "client/ResultTexts.h"

namespace lunvex {
namespace {

// Checks the two stages that turn a service reply into a typed step outcome. Each table row names
// a reader, which reduces the raw reply to a result text; ReadStepResult then combines that text
// with the transfer failure into an outcome and a message. Because both stages run together, a
// text that one side writes and the other no longer recognises fails here. The user check has no
// reply text and is mapped straight from its session state.
struct ReplyCase {
    const char* step;
    std::function<std::string(std::string_view)> read;
    std::string reply;
    TransferFailure failure;
    StepResult expected;
};

}  // namespace

// GoogleTest finds this printer through the namespace of its argument, and that lookup does not
// see into an unnamed namespace, so the function stands between the two unnamed blocks.
void PrintTo(const StepResult& result, std::ostream* out) {
    *out << "outcome " << static_cast<int>(result.outcome) << " \"" << result.message << "\"";
}

namespace {

// A refusal carries the service's or the client's own text unchanged, so the expected message is
// always spelled out in full.
StepResult Refused(const std::string& message) {
    return {StepOutcome::kRefused, message};
}

TEST(OrderStepOutcomes, ReplyShapesMapToOutcomes) {
    const StepResult done{StepOutcome::kDone, {}};
    // This one message turns a refusal into a signed-out outcome, whether it arrives in "messages"
    // or in "errMsg".
    const StepResult signedOut{StepOutcome::kSignedOut, "用户未登录"};
    const TransferFailure none = TransferFailure::None;
    // In the queue rows "op_2" decides first: "true" means the queue is too long even with 12
    // tickets shown. With "false", a first ticket number of 0, as in "0,25", is refused as an
    // unknown error. Empty replies are paired with a transfer failure, which decides the outcome
    // in place of the text.
    const ReplyCase cases[] = {
        {"submit", SubmitOrderResult, R"({"status":true,"httpstatus":200,"data":"N"})", none, done},
        {"submit", SubmitOrderResult,
         R"({"status":false,"messages":["车票信息已过期，请重新查询最新车票信息"]})", none,
         Refused("车票信息已过期，请重新查询最新车票信息")},
        {"submit", SubmitOrderResult, R"({"status":false,"messages":["用户未登录"]})", none,
         signedOut},
        // "submitStatus" is not "status": the letter case differs.
        {"submit", SubmitOrderResult, R"({"data":{"submitStatus":true}})", none, Refused("")},
        {"submit",
         SubmitOrderResult,
         "",
         TransferFailure::TimedOut,
         {StepOutcome::kUnreachable, UnreachableResult(TransferFailure::TimedOut)}},
        {"check", SubmitStatusResult, R"({"data":{"submitStatus":true},"status":true})", none,
         done},
        {"check", SubmitStatusResult,
         R"({"data":{"submitStatus":false,"errMsg":"您选择了1位乘车人，但本次列车二等座仅剩0张。"}})",
         none, Refused("您选择了1位乘车人，但本次列车二等座仅剩0张。")},
        {"check", SubmitStatusResult, R"({"data":{"submitStatus":false,"errMsg":"用户未登录"}})",
         none, signedOut},
        {"queue count", QueueCountResult,
         R"({"status":true,"data":{"op_2":"false","ticket":"12,25"}})", none, done},
        {"queue count", QueueCountResult,
         R"({"status":true,"data":{"op_2":"true","ticket":"12,25"}})", none,
         Refused(std::string(ResultQueueTooLong))},
        {"queue count", QueueCountResult,
         R"({"status":true,"data":{"op_2":"false","ticket":"0,25"}})", none,
         Refused(std::string(ResultUnknownError))},
        {"queue count", QueueCountResult, R"({"status":false})", none,
         Refused(std::string(ResultQueueCountFailed))},
        {"confirm",
         SubmitStatusResult,
         R"({"data":{"submitStatus":false,"errMsg":"出票失败，请手动查看"}})",
         none,
         {StepOutcome::kHandCheck, "出票失败，请手动查看"}},
        {"confirm",
         SubmitStatusResult,
         "",
         TransferFailure::Broken,
         {StepOutcome::kUnreachable, UnreachableResult(TransferFailure::Broken)}},
        {"result", QueuedOrderResult, R"({"data":{"submitStatus":true},"status":true})", none,
         done},
        {"result", QueuedOrderResult,
         R"({"data":{"submitStatus":false},"messages":["订单已取消"],"status":false})", none,
         Refused("订单已取消")},
    };
    for (const ReplyCase& c : cases) {
        // The step name and the reply are printed on a mismatch, since several rows share one
        // reader.
        EXPECT_EQ(ReadStepResult(c.read(c.reply), c.failure), c.expected)
            << c.step << ": " << c.reply;
    }
}

// An unknown session state must not pass as signed out: it becomes a refusal with the check-failed
// text, so a check that gave no answer stays distinct from a session that has really ended.
TEST(OrderStepOutcomes, TheUserCheckIsReadThreeWays) {
    EXPECT_TRUE(SessionStepResult(SessionState::kSignedIn).Done());
    EXPECT_EQ(SessionStepResult(SessionState::kSignedOut).outcome, StepOutcome::kSignedOut);
    EXPECT_EQ(SessionStepResult(SessionState::kUnknown),
              Refused(std::string(ResultUserCheckFailed)));
}

}  // namespace
}  // namespace lunvex
