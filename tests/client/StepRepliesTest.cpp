// Real reply shapes of the order steps and the order list, each read by its step's reader into
// the typed outcome the engine acts on: the one place where the service's words decide a kind.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "ReplyFixtures.h"
#include "client/ReplyReaders.h"
#include "client/ResultTexts.h"

namespace lunvex {

void PrintTo(const ServiceError& error, std::ostream* out) {
    *out << "kind " << static_cast<int>(error.kind) << " \"" << error.message << "\"";
}

namespace {

struct ReplyCase {
    const char* name;
    std::function<ServiceStatus(std::string_view)> read;
    std::string reply;
    ServiceStatus expected;
};

ServiceStatus Done() {
    return {};
}

ServiceStatus Refused(const std::string& message) {
    return Fail(ServiceErrorKind::kRefused, message);
}

ServiceStatus SignedOut() {
    return Fail(ServiceErrorKind::kSignedOut, "用户未登录");
}

ServiceStatus NotTheService() {
    return Fail(ServiceErrorKind::kUnrecognised, std::string(ResultUnrecognisedReply));
}

// The step readers that answer only done or why not.
ServiceStatus StatusOfWait(std::string_view reply) {
    const ServiceResult<std::string> orderId = ReadOrderWaitReply(reply);
    return orderId ? ServiceStatus() : std::unexpected(orderId.error());
}

TEST(StepReplies, ReplyShapesMapToOutcomes) {
    const ReplyCase cases[] = {
        {"submit accepted", ReadSubmitOrderReply, R"({"status":true,"httpstatus":200,"data":"N"})",
         Done()},
        {"submit refused in the service's words", ReadSubmitOrderReply,
         R"({"status":false,"messages":["车票信息已过期，请重新查询最新车票信息"]})",
         Refused("车票信息已过期，请重新查询最新车票信息")},
        {"submit signed out", ReadSubmitOrderReply, R"({"status":false,"messages":["用户未登录"]})",
         SignedOut()},
        {"a message that merely mentions signing in is a refusal", ReadSubmitOrderReply,
         R"({"status":false,"messages":["用户未登录时不能购票"]})",
         Refused("用户未登录时不能购票")},
        {"a message asking to look by hand is a refusal, not a hand check", ReadSubmitOrderReply,
         R"({"status":false,"messages":["请手动处理"]})", Refused("请手动处理")},
        // "submitStatus" is not "status".
        {"submit without status", ReadSubmitOrderReply, R"({"data":{"submitStatus":true}})",
         Refused("")},
        {"submit with an empty list", ReadSubmitOrderReply, R"({"status":false,"messages":[]})",
         Refused("")},
        {"submit: an error page", ReadSubmitOrderReply, "<html>busy</html>", NotTheService()},
        {"submit: nothing", ReadSubmitOrderReply, "", NotTheService()},
        {"cancel accepted", ReadCancelReply, R"({"status":true,"data":{"existError":"N"}})",
         Done()},
        {"cancel refused", ReadCancelReply, R"({"status":false,"messages":["x"]})", Refused("x")},
        {"cancel without status", ReadCancelReply, R"({"data":{"submitStatus":true}})",
         Refused("")},
        {"cancel: an error page", ReadCancelReply, "<html>busy</html>", NotTheService()},
        {"check accepted", ReadSubmitStatusReply, R"({"data":{"submitStatus":true},"status":true})",
         Done()},
        {"check refused by errMsg", ReadSubmitStatusReply,
         R"({"data":{"submitStatus":false,"errMsg":"您选择了1位乘车人，但本次列车二等座仅剩0张。"}})",
         Refused("您选择了1位乘车人，但本次列车二等座仅剩0张。")},
        {"check signed out by errMsg", ReadSubmitStatusReply,
         R"({"data":{"submitStatus":false,"errMsg":"用户未登录"}})", SignedOut()},
        {"check signed out by the message list", ReadSubmitStatusReply,
         R"({"status":false,"messages":["用户未登录"]})", SignedOut()},
        {"check refused without words", ReadSubmitStatusReply,
         R"({"status":true,"data":{"submitStatus":false}})", Refused("")},
        {"an errMsg with a quoted link is read whole", ReadSubmitStatusReply,
         R"({"data":{"submitStatus":false,"errMsg":"请到<a href=\"x\">[未完成订单]</a>处理"}})",
         Refused("请到<a href=\"x\">[未完成订单]</a>处理")},
        {"check: nothing", ReadSubmitStatusReply, "", NotTheService()},
        {"queue count with tickets", ReadQueueCountReply,
         R"({"status":true,"data":{"count":"0","ticket":"12,25","op_2":"false"}})", Done()},
        {"queue count with one count", ReadQueueCountReply,
         R"({"status":true,"data":{"ticket":"12","op_2":"false"}})", Done()},
        {"queue longer than the tickets", ReadQueueCountReply,
         R"({"status":true,"data":{"op_2":"true","ticket":"12,25"}})",
         Refused(std::string(ResultQueueTooLong))},
        {"no tickets left", ReadQueueCountReply,
         R"({"status":true,"data":{"op_2":"false","ticket":"0,25"}})",
         Refused(std::string(ResultUnknownError))},
        // A single count is left to the confirmation, which refuses itself.
        {"one count of none", ReadQueueCountReply,
         R"({"status":true,"data":{"op_2":"false","ticket":"0"}})", Done()},
        {"queue count refused without words", ReadQueueCountReply, R"({"status":false})",
         Refused(std::string(ResultQueueCountFailed))},
        {"queue count signed out", ReadQueueCountReply,
         R"({"status":false,"messages":["用户未登录"]})", SignedOut()},
        {"queue count: \"true\" outside the status is not enough", ReadQueueCountReply,
         R"({"validateMessagesShowId":"true"})", Refused(std::string(ResultQueueCountFailed))},
        {"order number: a wait is not a failure", StatusOfWait,
         R"({"status":true,"data":{"waitTime":4,"orderId":null}})", Done()},
        {"order number signed out", StatusOfWait, R"({"status":false,"messages":["用户未登录"]})",
         SignedOut()},
        {"result accepted", ReadQueuedOrderReply, R"({"data":{"submitStatus":true},"status":true})",
         Done()},
        {"result refused", ReadQueuedOrderReply,
         R"({"data":{"submitStatus":false},"messages":["订单已取消"],"status":false})",
         Refused("订单已取消")},
        {"result: errMsg is not the result's message", ReadQueuedOrderReply,
         R"({"data":{"submitStatus":false,"errMsg":"x"}})", Refused("")},
    };
    for (const ReplyCase& c : cases) {
        EXPECT_EQ(c.read(c.reply), c.expected) << c.name << ": " << c.reply;
    }
}

TEST(StepReplies, TheOrderNumberIsReadOnceTheServiceHasOne) {
    EXPECT_EQ(
        ReadOrderWaitReply(R"({"status":true,"data":{"waitTime":-1,"orderId":"E123456789"}})"),
        "E123456789");
    EXPECT_EQ(ReadOrderWaitReply(R"({"data":{"waitTime":4,"orderId":null}})"), "");
    EXPECT_EQ(ReadOrderWaitReply("").error().kind, ServiceErrorKind::kUnrecognised);
}

TEST(StepReplies, TheBookingPageIsRefusedWithoutItsTicketKey) {
    const ServiceResult<BookingPageValues> page = ReadBookingPageReply(
        fixtures::BookingPage("tok123", "LEFT%2Fabc", "1515974400000", "KEYCHK"));
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->token, "tok123");
    EXPECT_EQ(page->leftTicketStr, "LEFT%2Fabc");
    const ServiceResult<BookingPageValues> login = ReadBookingPageReply("<html>登录</html>");
    ASSERT_FALSE(login.has_value());
    EXPECT_EQ(login.error().kind, ServiceErrorKind::kRefused);
}

TEST(StepReplies, NoUnfinishedOrderIsAnEmptyListNotAFailure) {
    struct Case {
        const char* name;
        std::string reply;
        std::optional<std::size_t> tickets;  // nothing: an error of `kind`
        ServiceErrorKind kind = ServiceErrorKind::kRefused;
    };
    const Case cases[] = {
        {"two tickets of one order",
         R"({"status":true,"data":{"orderDBList":[{"sequence_no":"E1","tickets":[)"
         R"({"passengerDTO":{"passenger_name":"张三"}},{"passengerDTO":{"passenger_name":"李四"}}]}]}})",
         2},
        {"no order", R"({"status":true,"data":{}})", 0},
        {"no order, no data", R"({"status":true})", 0},
        {"signed out", R"({"status":false,"messages":["用户未登录"]})", std::nullopt,
         ServiceErrorKind::kSignedOut},
        {"an error page", "<html>busy</html>", std::nullopt, ServiceErrorKind::kUnrecognised},
    };
    for (const Case& c : cases) {
        const ServiceResult<UnfinishedOrderList> list = ReadUnfinishedOrdersReply(c.reply);
        if (c.tickets) {
            ASSERT_TRUE(list.has_value()) << c.name;
            EXPECT_EQ(list->tickets.size(), *c.tickets) << c.name;
        } else {
            ASSERT_FALSE(list.has_value()) << c.name;
            EXPECT_EQ(list.error().kind, c.kind) << c.name;
        }
    }
}

}  // namespace
}  // namespace lunvex
