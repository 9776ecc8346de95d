// The marker rules that turn one reply into an operation's result.
#include <gtest/gtest.h>

#include <functional>

#include "ReplyFixtures.h"
#include "client/OrderListReader.h"
#include "client/ReplyReaders.h"
#include "client/TicketClient.h"

namespace lunvex {
namespace {

// The function wrapper lets readers of the same shape share one table. The reply is an owned
// string, so the view handed to the reader stays valid during the call. The reader name only
// labels a failure.
struct FlagCase {
    const char* reader;
    std::function<bool(std::string_view)> read;
    std::string reply;
    bool expected;
};

TEST(ReplyReaders, SuccessMarkersAreExactAndCaseSensitive) {
    const FlagCase cases[] = {
        {"captcha", CaptchaAccepted, R"({"data":{"result":"1","msg":"TRUE"}})", true},
        {"captcha", CaptchaAccepted, R"({"data":{"result":"0","msg":"FALSE"}})", false},
        {"captcha", CaptchaAccepted, R"({"data":{"msg":"true"}})", false},
        {"captcha", CaptchaAccepted, "", false},
        {"login", LoginAccepted, R"({"data":{"loginCheck":"Y"},"messages":[]})", true},
        {"login", LoginAccepted, R"({"data":{"loginCheck":"N"}})", false},
        {"user", UserConfirmed, R"({"data":{"flag":true},"messages":[]})", true},
        {"user", UserConfirmed, R"({"data":{"flag":false},"messages":[]})", false},
        {"user", UserConfirmed, "", false},
    };
    for (const FlagCase& c : cases) {
        EXPECT_EQ(c.read(c.reply), c.expected) << c.reader << ": " << c.reply;
    }
}

struct MessageCase {
    std::string reply;
    std::string expected;
};

TEST(ReplyReaders, TheServiceMessageIsTheFirstOfTheJsonList) {
    const MessageCase cases[] = {
        {fixtures::ErrorReply("第一条"), "第一条"},
        // A message is a JSON string: escaped quotes do not end it, escapes are undone.
        {R"({"messages":["说 \"引号\" 了","second"]})", "说 \"引号\" 了"},
        {R"({"messages":["您还有未处理的订单，请您到<a href=\"../view/train_order.html\">[未完成订单]</a>进行处理!"]})",
         "您还有未处理的订单，请您到<a "
         "href=\"../view/train_order.html\">[未完成订单]</a>进行处理!"},
        {R"({"messages":["\u4f60\u597d\/\\ \ud83d\ude84!"]})", "你好/\\ \xF0\x9F\x9A\x84!"},
        {R"({"messages":["\u12G4 cut off)", ""},
        {R"({"messages":[]})", ""},
        {R"({"status":false})", ""},
        {"", ""},
    };
    for (const MessageCase& c : cases) {
        EXPECT_EQ(FirstServiceMessage(c.reply), c.expected) << c.reply;
    }
}

TEST(ReplyReaders, BookingPageValuesAreCutByTheirMarkers) {
    const BookingPageValues all =
        ReadBookingPage(fixtures::BookingPage("tok123", "LEFT%2Fabc", "1515974400000", "KEYCHK"));
    EXPECT_EQ(all.token, "tok123");
    EXPECT_EQ(all.leftTicketStr, "LEFT%2Fabc");
    EXPECT_EQ(all.trainDate, "1515974400000");
    EXPECT_EQ(all.keyCheckIsChange, "KEYCHK");

    // The empty arguments make the page leave both entries out. The token must still be found, so
    // one missing marker may not spoil the other values.
    const BookingPageValues noTicket =
        ReadBookingPage(fixtures::BookingPage("tok123", "", "1515974400000", ""));
    EXPECT_EQ(noTicket.token, "tok123");
    EXPECT_EQ(noTicket.leftTicketStr, "");
    EXPECT_EQ(noTicket.keyCheckIsChange, "");

    const BookingPageValues empty = ReadBookingPage("");
    // Joining the four values checks in one step that each of them is empty.
    EXPECT_EQ(empty.token + empty.leftTicketStr + empty.trainDate + empty.keyCheckIsChange, "");
}

TEST(ReplyReaders, PassengerPageTokenRunsToTheNextApostrophe) {
    EXPECT_EQ(PassengerPageToken(fixtures::BookingPage("abc", "L", "1", "K")), "abc");
    // A page that holds null in place of a quoted token gives an empty text, not the word null.
    EXPECT_EQ(PassengerPageToken("var globalRepeatSubmitToken = null;"), "");
}

TEST(DateFormValue, RebuildsTheEngineTextInTheServiceOrder) {
    // Both accepted dates end in this fixed text, whatever zone the input names.
    const std::string suffix =
        "+(%C3%A4%C2%B8%C2%AD%C3%A5%C2%9B%C2%BD%C3%A6%C2%A0%C2%87%C3%A5%C2%87%C2%86%C3%A6%C2%97%"
        "C2%B6%C3%A9%C2%97%C2%B4)";
    struct Case {
        const char* engineText;
        std::string expected;
    };
    // The year moves from behind the time to in front of it, spaces become plus signs and colons
    // %3A. A bare GMT still comes out as GMT%2B0800, and day 5 stays a single digit. The accepted
    // inputs have six words; those with none, two, five or seven give an empty text.
    const Case cases[] = {
        {"Mon Jan 15 08:00:00 2018 GMT+0800", "Mon+Jan+15+2018+08%3A00%3A00+GMT%2B0800" + suffix},
        {"Fri Jan 5 00:00:00 2018 GMT", "Fri+Jan+5+2018+00%3A00%3A00+GMT%2B0800" + suffix},
        {"Invalid Date", ""},
        {"Mon Jan 15 08:00:00 2018", ""},
        {"Mon Jan 15 08:00:00 2018 GMT+0800 (CST)", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateFormValue(c.engineText), c.expected) << c.engineText;
    }
}

TEST(ReadOrderTickets, TakesEachFieldFromTheNearestEntryThatCarriesIt) {
    // The first order has two tickets and the second has none. The values sit at different depths:
    // the order number on the order, the train code in stationTrainDTO and the name in
    // passengerDTO. The second ticket carries little more than a passenger name, which is enough
    // to make a record.
    const std::string reply =
        R"({"data":{"orderDBList":[{"sequence_no":"E111","order_date":"2018-01-10 10:00:00",)"
        R"("ticket_totalnum":2,"ticket_price_all":110.0,"cancel_flag":"Y",)"
        R"("tickets":[{"stationTrainDTO":{"station_train_code":"G1","from_station_name":"北京南",)"
        R"("to_station_name":"上海虹桥","train_no":"240000G1010C"},"passengerDTO":)"
        R"({"passenger_name":"张三","total_times":"98"},"seat_type_name":"二等座",)"
        R"("coach_name":"05","seat_name":"12A号","lose_time":"2018-01-10 10:30:00",)"
        R"("ticket_type_name":"成人票","start_train_date_page":"2018-01-15 06:43",)"
        R"("str_ticket_price_page":"553.0","start_time_page":"06:43","arrive_time_page":"12:39",)"
        R"("pay_limit_time":"x"},{"passengerDTO":{"passenger_name":"李四","x":"y"}}]},)"
        R"({"sequence_no":"E222","order_date":"2018-01-11"}]},"messages":[]})";
    const std::vector<OrderRecord> tickets = ReadOrderTickets(reply);
    // The count must be fatal, since the lines below index the first two records.
    ASSERT_EQ(tickets.size(), 2u);  // the second order names no passenger
    EXPECT_EQ(tickets[1].passenger_name, "李四");
    const OrderRecord& order = tickets[0];
    EXPECT_EQ(order.sequence_no, "E111");
    EXPECT_EQ(order.order_date, "2018-01-10 10:00:00");
    // The reply holds a bare number here, and the record keeps it as text.
    EXPECT_EQ(order.ticket_totalnum, "2");
    // The price is the ticket's own 553.0, not the 110.0 that the order carries under
    // ticket_price_all.
    EXPECT_EQ(order.str_ticket_price_page, "553.0");
    EXPECT_EQ(order.cancel_flag, "Y");
    EXPECT_EQ(order.train_no, "240000G1010C");
    EXPECT_EQ(order.station_train_code, "G1");
    EXPECT_EQ(order.start_train_date_page, "2018-01-15 06:43");
    EXPECT_EQ(order.from_station_name, "北京南");
    EXPECT_EQ(order.to_station_name, "上海虹桥");
    EXPECT_EQ(order.passenger_name, "张三");
    EXPECT_EQ(order.seat_type_name, "二等座");
    EXPECT_EQ(order.coach_name, "05");
    EXPECT_EQ(order.seat_name, "12A号");
    EXPECT_EQ(order.lose_time, "2018-01-10 10:30:00");
    EXPECT_EQ(order.ticket_type_name, "成人票");
    EXPECT_EQ(order.start_time_page, "06:43");
    EXPECT_EQ(order.arrive_time_page, "12:39");
}

}  // namespace
}  // namespace lunvex
