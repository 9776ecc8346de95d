// The pieces behind the order pages that need no window: the row cells, the deadline reading and
// countdown arithmetic, and reading the tickets of an order-list reply.
#include <gtest/gtest.h>

#include <QDateTime>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "client/OrderListReader.h"
#include "ui/orders/OrderRow.h"
#include "ui/orders/PaymentCountdown.h"

namespace lunvex {
namespace {

// Checks the text handling behind the order pages with fixed inputs. A reply becomes one record
// per ticket, and a record becomes the ten cells of a list row; separately, a deadline text
// becomes a moment in milliseconds, and that moment against a clock becomes either a countdown
// text or an expired mark. The reply tests pass their records on through the row cells, so they
// cover both steps together. The sample record is a complete one from which a test can change a
// single field.
OrderRecord SampleOrder() {
    OrderRecord order;
    order.sequence_no = "E123456789";
    order.order_date = "2016-03-15";
    order.ticket_totalnum = "1";
    order.str_ticket_price_page = "553.0";
    order.cancel_flag = "Y";
    order.train_no = "24000000G10I";
    order.station_train_code = "G1";
    order.start_train_date_page = "2016-03-20";
    order.from_station_name = "北京西";
    order.to_station_name = "上海虹桥";
    order.passenger_name = "张三";
    order.seat_type_name = "二等座";
    order.coach_name = "05";
    order.seat_name = "012A号";
    order.lose_time = "2016-03-15 14:30:00";
    order.ticket_type_name = "成人票";
    order.start_time_page = "08:00";
    order.arrive_time_page = "13:00";
    return order;
}

// Copied into a vector of strings so that a whole row is compared at once and printed in full on a
// mismatch.
std::vector<std::string> Cells(const OrderRecord& order) {
    const auto cells = OrderRowCells(order);
    return {cells.begin(), cells.end()};
}

TEST(OrderRowCells, WritesTheTenColumnsFromTheRecord) {
    // Stations are joined with their times, and ticket type, coach and seat share one cell. The
    // seat type, the internal train number, the travel date and the payment deadline are in the
    // record but reach no cell.
    EXPECT_EQ(
        Cells(SampleOrder()),
        (std::vector<std::string>{"E123456789", "2016-03-15", "G1", "北京西08:00", "上海虹桥13:00",
                                  "张三", "成人票(05车012A号)", "1", "553.0", "可以"}));
}

TEST(OrderRowCells, EmptyRecordKeepsTheTicketPunctuation) {
    // The brackets and the coach character are written whatever the fields hold, while an empty
    // cancel flag stays empty.
    EXPECT_EQ(Cells(OrderRecord{}),
              (std::vector<std::string>{"", "", "", "", "", "", "(车)", "", "", ""}));
}

TEST(OrderRowCells, OnlyAnExactYOrNBecomesWords) {
    const struct {
        const char* flag;
        const char* shown;
    } cases[] = {{"Y", "可以"}, {"N", "不可以"}, {"", ""}, {"y", "y"}, {"Y ", "Y "}, {"n", "n"}};
    // Other values, such as a lower-case letter or a Y with a trailing space, pass through
    // unchanged instead of being read as yes or no.
    for (const auto& c : cases) {
        OrderRecord order = SampleOrder();
        order.cancel_flag = c.flag;
        EXPECT_EQ(OrderRowCells(order)[9], c.shown) << "flag '" << c.flag << "'";
    }
}

// 2016-03-15 14:30:00 in China Standard Time.
const qint64 kDeadlineMillis =
    QDateTime(QDate(2016, 3, 15), QTime(6, 30, 0), Qt::UTC).toMSecsSinceEpoch();

TEST(ParsePayDeadline, ReadsTheServiceWallClockAsChinaStandardTime) {
    // 14:30 in China is 06:30 UTC, the reference moment. A date alone means midnight, 52200
    // seconds earlier; the next midnight is 34200 seconds later. Slashes, single digits, missing
    // seconds and outer spaces are accepted, but impossible dates, hour 24, minute 60 and trailing
    // characters give nullopt.
    const struct {
        const char* text;
        std::optional<qint64> millis;
    } cases[] = {
        {"2016-03-15 14:30:00", kDeadlineMillis},
        {"2016/3/15 14:30:00", kDeadlineMillis},
        {"2016-3-15 14:30", kDeadlineMillis},
        {"  2016-03-15 14:30:00 ", kDeadlineMillis},
        {"2016-03-15 14:30:09", kDeadlineMillis + 9000},
        {"2016-03-15", kDeadlineMillis - (14 * 3600 + 30 * 60) * 1000LL},
        {"2016-03-16 00:00:00", kDeadlineMillis + (9 * 3600 + 30 * 60) * 1000LL},
        {"", std::nullopt},
        {"无", std::nullopt},
        {"later", std::nullopt},
        {"2016-13-01 00:00:00", std::nullopt},
        {"2016-02-30 10:00:00", std::nullopt},
        {"2016-03-15 24:00:00", std::nullopt},
        {"2016-03-15 14:60:00", std::nullopt},
        {"2016-03-15 14:30:00x", std::nullopt},
        {"15/03/2016 14:30:00", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParsePayDeadline(c.text), c.millis) << "text '" << c.text << "'";
    }
}

// The service's deadline is the same moment whatever zone the machine is set to.
TEST(ParsePayDeadline, DoesNotDependOnTheMachineTimeZone) {
    const char* previous = std::getenv("TZ");
    // The text is copied before setenv, which may invalidate the pointer from getenv. The pointer
    // is used later only to tell an unset variable from an empty one.
    const std::string saved = previous == nullptr ? "" : previous;
    // A reader working in local time would still pass for Asia/Shanghai; the other zones expose
    // it.
    for (const char* zone : {"UTC", "America/New_York", "Asia/Shanghai", "Europe/Berlin"}) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the changed variable.
        tzset();
        // EXPECT rather than ASSERT, so that a mismatch does not skip restoring the zone below.
        EXPECT_EQ(ParsePayDeadline("2016-03-15 14:30:00"), kDeadlineMillis) << zone;
    }
    // The zone belongs to the whole process, so later tests would run in the last one of the loop
    // if it were not put back.
    if (previous == nullptr) {
        unsetenv("TZ");
    } else {
        setenv("TZ", saved.c_str(), 1);
    }
    tzset();
}

TEST(CountdownAt, TruncatesTheRemainingTimeToWholeSeconds) {
    const std::string deadline = "2016-03-15 14:30:00";
    // Milliseconds are cut toward zero: 1769999 gives 1769 seconds, shown as 29 minutes 29. Hence
    // -999 still counts as 0 seconds and is not expired, while -1000 is. Minutes do not roll over
    // into hours: 3601 seconds show as 60 minutes 1.
    const struct {
        qint64 millisBeforeDeadline;
        bool expired;
        const char* text;
    } cases[] = {
        {1770 * 1000, false, "29分30秒"},
        {1769 * 1000, false, "29分29秒"},
        {1769 * 1000 + 999, false, "29分29秒"},
        {3601 * 1000, false, "60分1秒"},
        {60 * 1000, false, "1分0秒"},
        {59 * 1000, false, "0分59秒"},
        {65 * 1000, false, "1分5秒"},
        {1000, false, "0分1秒"},
        {999, false, "0分0秒"},
        {0, false, "0分0秒"},
        {-999, false, "0分0秒"},  // less than a whole second past
        {-1000, true, ""},
        {-1500, true, ""},
        {-86400 * 1000LL, true, ""},
    };
    for (const auto& c : cases) {
        // Subtracting puts the clock before the deadline for positive values and after it for
        // negative ones.
        const CountdownStep step = CountdownAt(deadline, kDeadlineMillis - c.millisBeforeDeadline);
        EXPECT_EQ(step.expired, c.expired) << c.millisBeforeDeadline;
        EXPECT_EQ(step.text.toStdString(), c.text) << c.millisBeforeDeadline;
    }
}

TEST(CountdownAt, ADeadlineThatIsNotADateTimeHasPassed) {
    for (const char* text : {"", "not a date", "2016-02-30 10:00:00"}) {
        // At clock 0, the start of 1970, a readable deadline from 2016 would lie far ahead, so
        // expiry here can come only from the unreadable text.
        EXPECT_TRUE(CountdownAt(text, 0).expired) << text;
        EXPECT_TRUE(CountdownAt(text, kDeadlineMillis).expired) << text;
    }
}

// Shaped like the service's completed-order reply: orders holding tickets, each ticket holding
// its passenger and its train.
const char* const kTwoOrdersThreeTickets = R"({"validateMessagesShowId":"_validatorMessage",
"status":true,"httpstatus":200,"data":{"OrderDTODataList":[
 {"sequence_no":"E100","order_date":"2016-03-01 10:00:00","ticket_totalnum":2,"cancel_flag":"N",
  "tickets":[
   {"passengerDTO":{"passenger_name":"张三","passenger_id_no":"1101"},
    "stationTrainDTO":{"station_train_code":"G1","from_station_name":"北京南",
                       "to_station_name":"上海虹桥","trainDTO":{"train_no":"240000G10101"}},
    "ticket_type_name":"成人票","coach_name":"05","seat_name":"012A号","seat_type_name":"二等座",
    "str_ticket_price_page":"553.0","start_time_page":"09:00","arrive_time_page":"13:48",
    "start_train_date_page":"2016-03-02 09:00"},
   {"passengerDTO":{"passenger_name":"李四"},
    "stationTrainDTO":{"station_train_code":"G1","from_station_name":"北京南",
                       "to_station_name":"上海虹桥"},
    "ticket_type_name":"学生票","coach_name":"05","str_ticket_price_page":"276.5",
    "start_time_page":"09:00","arrive_time_page":"13:48"}]},
 {"sequence_no":"E200","order_date":"2016-03-05 08:00:00","ticket_totalnum":1,"cancel_flag":"Y",
  "tickets":[
   {"passengerDTO":{"passenger_name":"王五"},"sequence_no":"E200",
    "stationTrainDTO":{"station_train_code":"D5","from_station_name":"南京",
                       "to_station_name":"杭州东"},
    "ticket_type_name":"成人票","coach_name":"12","seat_name":"03F号","str_ticket_price_page":117.5,
    "start_time_page":"07:10","arrive_time_page":"09:02"}]}],"order_total_number":"2"},
"messages":[],"validateMessages":{}})";

TEST(ReadOrderTickets, GivesOneRowPerTicketWithItsOrdersValues) {
    const std::vector<OrderRecord> tickets = ReadOrderTickets(kTwoOrdersThreeTickets);
    ASSERT_EQ(tickets.size(), 3u);
    std::vector<std::vector<std::string>> rows;
    for (const OrderRecord& ticket : tickets) {
        rows.push_back(Cells(ticket));
    }
    // Number, order date, ticket count and cancel flag stand on the order and are repeated for
    // each of its tickets; passenger, train and seat come from objects nested in the ticket.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"E100", "2016-03-01 10:00:00", "G1", "北京南09:00",
                                                 "上海虹桥13:48", "张三", "成人票(05车012A号)", "2",
                                                 "553.0", "不可以"}));
    // The second ticket has no seat of its own and must not borrow the first ticket's.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"E100", "2016-03-01 10:00:00", "G1", "北京南09:00",
                                                 "上海虹桥13:48", "李四", "学生票(05车)", "2",
                                                 "276.5", "不可以"}));
    // The price is a JSON number here and a string in the other tickets; both end up as the same
    // kind of text.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"E200", "2016-03-05 08:00:00", "D5", "南京07:10",
                                                 "杭州东09:02", "王五", "成人票(12车03F号)", "1",
                                                 "117.5", "可以"}));
    // The train number sits one object deeper, inside the train's own entry. The second ticket
    // lacks that entry, and its field stays empty rather than keeping the first ticket's value.
    EXPECT_EQ(tickets[0].train_no, "240000G10101");
    EXPECT_EQ(tickets[0].seat_type_name, "二等座");
    EXPECT_EQ(tickets[1].train_no, "");
}

TEST(ReadOrderTickets, AFlatOrderEntryIsOneTicket) {
    const char* reply = R"({"data":{"list":[
        {"sequence_no":"E1","passenger_name":"甲","station_train_code":"K1","ticket_totalnum":1},
        {"sequence_no":"E2","passenger_name":"乙","station_train_code":"K2","ticket_totalnum":1}]}})";
    const std::vector<OrderRecord> tickets = ReadOrderTickets(reply);
    // Entries with no ticket array count as tickets themselves, and the list is found under a
    // different key than in the larger reply.
    ASSERT_EQ(tickets.size(), 2u);
    EXPECT_EQ(tickets[0].sequence_no, "E1");
    EXPECT_EQ(tickets[0].passenger_name, "甲");
    EXPECT_EQ(tickets[1].sequence_no, "E2");
    EXPECT_EQ(tickets[1].station_train_code, "K2");
}

TEST(ReadOrderTickets, AnOrderNamingAPassengerItselfIsNotAnExtraTicket) {
    const char* reply = R"({"data":{"orders":[{"sequence_no":"E1","passenger_name":"甲",
        "tickets":[{"passenger_name":"甲","seat_name":"1A"},{"passenger_name":"乙","seat_name":"1B"}]}]}})";
    const std::vector<OrderRecord> tickets = ReadOrderTickets(reply);
    // Two, not three: once an order holds tickets, its own passenger name does not make a row.
    ASSERT_EQ(tickets.size(), 2u);
    EXPECT_EQ(tickets[0].seat_name, "1A");
    EXPECT_EQ(tickets[1].passenger_name, "乙");
    // The inner ticket carries no number, so E1 is taken from the order around it.
    EXPECT_EQ(tickets[1].sequence_no, "E1");
}

TEST(ReadOrderTickets, RepliesWithoutTicketsGiveNone) {
    const std::string full = kTwoOrdersThreeTickets;
    // The last text lacks only its closing brace and still holds all three tickets in full, yet
    // gives none: a reply that does not parse as a whole yields no partial rows. An error page, a
    // signed-out reply and a real empty list all give the same empty result, so a caller has to
    // tell them apart by other means.
    const std::string cases[] = {
        "",
        "<html><body>网络可能存在问题，请您重试一下！</body></html>",
        R"({"status":true,"data":{"OrderDTODataList":[],"order_total_number":"0"},"messages":[]})",
        R"({"status":false,"data":{},"messages":["用户未登录"]})",
        R"({"status":true,"data":{"order_total_number":"0"}})",
        "null",
        "[]",
        full.substr(0, full.size() / 2),  // cut off mid-reply
        full.substr(0, full.size() - 1),
    };
    for (const std::string& reply : cases) {
        EXPECT_TRUE(ReadOrderTickets(reply).empty()) << reply.substr(0, 60);
    }
}

}  // namespace
}  // namespace lunvex
