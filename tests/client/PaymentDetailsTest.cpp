// What the payment panel reads of the unfinished-order list, and the page it opens.
#include <gtest/gtest.h>

#include <string>

#include "client/PaymentDetails.h"

namespace lunvex {
namespace {

// An unfinished-order reply as the service writes it, cut down to the keys that matter here.
std::string OrderEntry(const std::string& number, const std::string& totalMember) {
    // The total is a member of the order, while the deadline "lose_time" and the single price
    // 553.5 sit inside a ticket. totalMember brings its own leading comma, so an empty text leaves
    // the key out and the JSON stays valid.
    return R"({"sequence_no":")" + number +
           R"(","order_date":"2026-03-15 14:00:00","ticket_totalnum":2,"tickets":[)"
           R"({"passengerDTO":{"passenger_name":"张三"},"lose_time":"2026-03-15 14:30:00",)"
           R"("str_ticket_price_page":"553.5"}])" +
           totalMember + "}";
}

// The caller joins several entries with commas; an empty text gives a well-formed reply with an
// empty order list.
std::string Reply(const std::string& orders) {
    return R"({"validateMessagesShowId":"_validatorMessage","status":true,"httpstatus":200,)"
           R"("data":{"orderDBList":[)" +
           orders + R"(],"to_page":"db"},"messages":[],"validateMessages":{}})";
}

struct Case {
    const char* what;
    std::string reply;
    PaymentDetails expected;
};

// All three values must belong to the first order. When it has no total, the amount stays empty:
// neither the next order's 99.5 nor the ticket's own 553.5 may stand in for it. A total counts
// only as a JSON string that reads as a price, so markup and the bare number 5 also give the empty
// text, while the number and deadline are still read.
TEST(PaymentDetails, ReadsTheShownOrdersNumberTotalAndDeadline) {
    const std::string deadline = "2026-03-15 14:30:00";
    const std::vector<Case> cases{
        {"one order",
         Reply(OrderEntry("E123", R"(,"ticket_total_price_page":"1107.0")")),
         {"E123", "1107.0", deadline}},
        {"the first of two orders",
         Reply(OrderEntry("E123", R"(,"ticket_total_price_page":"1107.0")") + "," +
               OrderEntry("E456", R"(,"ticket_total_price_page":"99.5")")),
         {"E123", "1107.0", deadline}},
        {"no total for the shown order, though the next has one",
         Reply(OrderEntry("E123", "") + "," +
               OrderEntry("E456", R"(,"ticket_total_price_page":"99.5")")),
         {"E123", "", deadline}},
        {"a total that is not a price",
         Reply(OrderEntry("E123", R"(,"ticket_total_price_page":"<b>0</b>")")),
         {"E123", "", deadline}},
        {"a total given as a number",
         Reply(OrderEntry("E123", R"(,"ticket_total_price_page":5)")),
         {"E123", "", deadline}},
        {"no order", Reply(""), {"", "", ""}},
        {"not JSON", "<html>系统忙</html>", {"", "", ""}},
    };
    for (const Case& c : cases) {
        const PaymentDetails read = ReadPaymentDetails(c.reply);
        // The fields are compared one by one, so a failure tells which of them was misread.
        EXPECT_EQ(read.sequenceNo, c.expected.sequenceNo) << c.what;
        EXPECT_EQ(read.amount, c.expected.amount) << c.what;
        EXPECT_EQ(read.deadline, c.expected.deadline) << c.what;
    }
}

// The path is appended to the base address as given, port included, so a client pointed at a local
// service opens that service's page.
TEST(PaymentDetails, PageIsOnTheConfiguredService) {
    EXPECT_EQ(UnfinishedOrderPageUrl("https://kyfw.12306.cn"),
              "https://kyfw.12306.cn/otn/queryOrder/initNoComplete");
    EXPECT_EQ(UnfinishedOrderPageUrl("https://127.0.0.1:8443"),
              "https://127.0.0.1:8443/otn/queryOrder/initNoComplete");
}

}  // namespace
}  // namespace lunvex
