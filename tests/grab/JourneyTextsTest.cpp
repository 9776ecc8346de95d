// The journey's texts: the journey line's cells, and where the journey and each alternative
// stand for every state a date and the journey's row can be in.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "JourneyFixture.h"
#include "grab/GrabRowCells.h"
#include "support/CaseName.h"
#include "ui/grab/JourneyTexts.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;
using testing::HolidayJourney;
using testing::Jan;

// The party and the trains are joined with 、 in the order the journey holds them. Seat classes are
// joined with > because their order is a preference: the fixture puts 二等座 before 一等座, so the text
// must too.
TEST(JourneyLineTexts, NameThePartyTheClassesAndTheStations) {
    const GrabJourney journey = HolidayJourney();
    EXPECT_EQ(PassengersText(journey), "张三、李四");
    EXPECT_EQ(SeatClassesText(journey), "二等座>一等座");
    EXPECT_EQ(StationsText(journey), "北京南→上海虹桥");
    EXPECT_EQ(TrainsText(journey), "G101、G103、G105、G107");
}

// `text` is the whole cell expected for `dates`, which are given in the order the journey would
// hold them, sorted or not.
struct DatesCase {
    std::string name;
    std::vector<TravelDate> dates;
    std::string text;
};

class DatesTextTest : public ::testing::TestWithParam<DatesCase> {};

// A span is written only when the dates, put in order, form one unbroken run. A single gap makes
// the whole list fall back to separate dates in the order given.
TEST_P(DatesTextTest, SpansDatesThatFollowEachOtherAndListsOthers) {
    EXPECT_EQ(DatesText(GetParam().dates), GetParam().text);
}

// The cases fix the edges of that rule. 28, 27, 29 is still a run and reads 27–29, and 31 January
// to 1 February is a run across months. With 29, 27, 28, 31 the gap before the 31st stops any
// spanning, so the three adjacent days are not joined and the list is not sorted. A date given
// twice counts once, and no dates give an empty text.
INSTANTIATE_TEST_SUITE_P(
    Dates, DatesTextTest,
    ::testing::Values(
        DatesCase{"none", {}, ""}, DatesCase{"one date", {Jan(27)}, "1月27日"},
        DatesCase{"three days running", {Jan(27), Jan(28), Jan(29)}, "1月27日–1月29日"},
        DatesCase{
            "running days listed out of order", {Jan(28), Jan(27), Jan(29)}, "1月27日–1月29日"},
        DatesCase{"two days running", {Jan(27), Jan(28)}, "1月27日–1月28日"},
        DatesCase{"over a month's end",
                  {Jan(31),
                   TravelDate{std::chrono::year(2027), std::chrono::February, std::chrono::day(1)}},
                  "1月31日–2月1日"},
        DatesCase{"a gap", {Jan(27), Jan(29)}, "1月27日、1月29日"},
        DatesCase{"a gap keeps the order listed",
                  {Jan(29), Jan(27), Jan(28), Jan(31)},
                  "1月29日、1月27日、1月28日、1月31日"},
        DatesCase{"the same date twice", {Jan(27), Jan(27)}, "1月27日"}),
    testing::NameOfCase{});

// The grab list's line tells the journey's dates the same way: dates with a gap are listed, not
// spanned as if every day between were taken.
TEST(JourneyLineTexts, TheGrabListsDateCellSpansOnlyDaysThatFollowEachOther) {
    GrabJourney journey = HolidayJourney();
    // Zero-based position of the dates within the cells that `JourneyRowCells` returns; it has to
    // move with them if a cell is put in before it.
    constexpr std::size_t kDateCell = 3;
    // The 1st and 2nd follow each other but the 20th does not, so all three are listed. The next
    // list is a run out of order, so it is spanned from its earliest day to its latest.
    journey.dates = {Jan(1), Jan(2), Jan(20)};
    EXPECT_EQ(JourneyRowCells(journey)[kDateCell], "1月1日、1月2日、1月20日");
    journey.dates = {Jan(2), Jan(1), Jan(3)};
    EXPECT_EQ(JourneyRowCells(journey)[kDateCell], "1月1日–1月3日");
}

// Both texts are checked on the same journey, since changing its trains, window or query pairs can
// alter either one.
struct LineCase {
    std::string name;
    GrabJourney journey;
    std::string trains;
    std::string stations;
};

// Bounds are minutes since midnight, so 7h reads 07:00 and 5min reads 00:05. The trains are
// cleared so that the window alone can supply the trains' text; the query pair stays and still
// gives the stations.
GrabJourney WithWindow(std::chrono::minutes earliest, std::chrono::minutes latest) {
    GrabJourney journey = HolidayJourney();
    journey.trains.clear();
    journey.window = DepartureWindow{earliest, latest};
    return journey;
}

// The journey widened to both of Beijing's big stations: its trains keep their own stations and
// the queries run between the cities.
GrabJourney FromEitherStation() {
    // G103 now leaves from 北京, and G101 is there twice, once from each station. The trains' text
    // must still name G101 once, and the stations' text must name each departure station once, in
    // the order the trains first bring them up: 北京南 from G101, then 北京 from G103.
    GrabJourney journey = HolidayJourney();
    journey.trains[1].stations.from = {"北京", "BJP"};
    journey.trains.push_back(journey.trains[0]);
    journey.trains.back().stations.from = {"北京", "BJP"};
    // With no query pairs left, the stations can only be gathered from the trains.
    journey.queryPairs.clear();
    return journey;
}

// Same trains as above, but with a query pair set. The pair wins over the trains' own stations, so
// the text reads 北京→上海 although no train in the list carries those names for both ends.
GrabJourney BetweenCities() {
    GrabJourney journey = FromEitherStation();
    journey.queryPairs = {{{"北京", "BJP"}, {"上海", "SHH"}}};
    return journey;
}

class JourneyLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(JourneyLineTest, NamesTheTrainsAndStations) {
    EXPECT_EQ(TrainsText(GetParam().journey), GetParam().trains);
    EXPECT_EQ(StationsText(GetParam().journey), GetParam().stations);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, JourneyLineTest,
    ::testing::Values(LineCase{"a window stands for the trains", WithWindow(7h, 12h),
                               "07:00–12:00 出发", "北京南→上海虹桥"},
                      LineCase{"a window to the day's end", WithWindow(5min, 23h + 59min),
                               "00:05–23:59 出发", "北京南→上海虹桥"},
                      LineCase{"each train's own stations, each once", FromEitherStation(),
                               "G101、G103、G105、G107", "北京南、北京→上海虹桥"},
                      LineCase{"the queried cities", BetweenCities(), "G101、G103、G105、G107",
                               "北京→上海"}),
    testing::NameOfCase{});

// Sale dates are told by China's calendar, eight hours ahead of UTC, whatever the zone of the
// machine. 16:30 UTC plus 8 hours is 00:30 of the next day, so taking the UTC date would be a day
// early.
TEST(JourneyStateTexts, NameTheDateTheSaleOpensOnTheServiceClock) {
    // 16:30 UTC on the 12th is half past midnight of the 13th in China.
    const auto lateOnThe12th = std::chrono::sys_days(Jan(12)) + 16h + 30min;
    EXPECT_EQ(ServiceDateOf(lateOnThe12th), Jan(13));
    EXPECT_EQ(NotOnSaleText(Jan(27)), "未开售：1月27日 起售");
    EXPECT_EQ(TripBookedText(), "已停止：行程已购票");
    EXPECT_EQ(AwaitingPaymentText("E123456789"), "待支付：订单 E123456789 付款或取消后继续");
}

using S = AlternativeStatus;
// A fixed moment handed to the texts in place of the running clock, so that countdowns come out
// the same on each run.
const auto kNow = std::chrono::steady_clock::time_point{} + 1h;

// `detail` is what the status carries along: the order number for an ordered or cancelled row, the
// reason for a refused one. Left out, it stays empty.
RowState Row(RowStatus status, std::string detail = {}) {
    RowState state;
    state.status = status;
    state.detail = std::move(detail);
    return state;
}

// Paused until 30 seconds after `kNow`, which is where the 30秒 in the expected text comes from.
RowState Throttled() {
    RowState state = Row(RowStatus::kThrottled);
    state.pausedUntil = kNow + 30s;
    return state;
}

// A journey of three dates whose first date stands as `first`.
JourneyStanding Standing(RowState state, AlternativeState first, std::string orderedTrain = {},
                         std::string unpaidOrder = {}) {
    // The second member, the progress, starts empty and is filled on the next line. The other two
    // dates are left grabbing, so whatever else a text says must come from the row, the first date
    // or the orders passed in. An `AlternativeState` given only a status has no sale opening.
    JourneyStanding standing{std::move(state), {}, std::move(orderedTrain), std::move(unpaidOrder)};
    standing.progress.dates = {first, {S::kGrabbing}, {S::kGrabbing}};
    return standing;
}

// `train` is the train being asked about, which may differ from the one in the standing that got
// the order.
struct AlternativeCase {
    std::string name;
    JourneyStanding standing;
    std::string train;
    std::string text;
};

class AlternativeStateTest : public ::testing::TestWithParam<AlternativeCase> {};

TEST_P(AlternativeStateTest, SaysWhereTheAlternativeStands) {
    // Index 0 is the date that `Standing` sets from its `first` argument.
    EXPECT_EQ(AlternativeStateText(GetParam().standing, 0, GetParam().train, kNow),
              GetParam().text);
}

const auto kSaleOpens = std::chrono::sys_days(Jan(12)) + 16h + 30min;  // the 13th in China

// These cases fix which fact wins. A date not on sale outranks an unpaid order, which outranks
// plain grabbing. Once a date is ordered, only the train with the order shows it and the others
// read as booked; if that train is unknown, G101 shows the order too. The order number comes from
// the row's detail, so while the row still says grabbing the text is 已下单 without a number. A
// refusal on the row is not passed on to the alternative.
INSTANTIATE_TEST_SUITE_P(
    Alternatives, AlternativeStateTest,
    ::testing::Values(
        AlternativeCase{"waiting for a start", Standing(Row(RowStatus::kWaiting), {S::kWaiting}),
                        "G101", ""},
        AlternativeCase{"armed for the timed start",
                        Standing(Row(RowStatus::kArmed), {S::kWaiting}), "G101", "等待定时开始"},
        AlternativeCase{"grabbing", Standing(Row(RowStatus::kGrabbing), {S::kGrabbing}), "G101",
                        "抢票中"},
        AlternativeCase{"an attempt refused elsewhere leaves it grabbing",
                        Standing(Row(RowStatus::kRefused, "余票不足"), {S::kGrabbing}), "G101",
                        "抢票中"},
        AlternativeCase{"the account throttled", Standing(Throttled(), {S::kGrabbing}), "G101",
                        "查询过于频繁，30秒后继续"},
        AlternativeCase{"the session lost", Standing(Row(RowStatus::kSessionLost), {S::kGrabbing}),
                        "G101", "登录失效"},
        AlternativeCase{"another journey's order unpaid",
                        Standing(Row(RowStatus::kGrabbing), {S::kGrabbing}, {}, "E123456789"),
                        "G101", "待支付：订单 E123456789 付款或取消后继续"},
        AlternativeCase{"not on sale yet",
                        Standing(Row(RowStatus::kGrabbing), {S::kNotOnSale, kSaleOpens}), "G101",
                        "未开售：1月13日 起售"},
        AlternativeCase{
            "not on sale outweighs an unpaid order",
            Standing(Row(RowStatus::kGrabbing), {S::kNotOnSale, kSaleOpens}, {}, "E123456789"),
            "G101", "未开售：1月13日 起售"},
        AlternativeCase{"not on sale, opening unknown",
                        Standing(Row(RowStatus::kGrabbing), {S::kNotOnSale}), "G101", "未开售"},
        AlternativeCase{"another date has the order",
                        Standing(Row(RowStatus::kOrdered, "E1"), {S::kTripBooked}, "G103"), "G101",
                        "已停止：行程已购票"},
        AlternativeCase{"the train with the order",
                        Standing(Row(RowStatus::kOrdered, "E1"), {S::kOrdered}, "G103"), "G103",
                        "已下单：E1"},
        AlternativeCase{"another train of the ordered date",
                        Standing(Row(RowStatus::kOrdered, "E1"), {S::kOrdered}, "G103"), "G101",
                        "已停止：行程已购票"},
        AlternativeCase{"the ordered date, train not known",
                        Standing(Row(RowStatus::kOrdered, "E1"), {S::kOrdered}), "G101",
                        "已下单：E1"},
        AlternativeCase{"the order cancelled",
                        Standing(Row(RowStatus::kCancelled, "E1"), {S::kOrdered}, "G103"), "G103",
                        "已取消：E1"},
        AlternativeCase{"the order's row not told yet",
                        Standing(Row(RowStatus::kGrabbing), {S::kOrdered}, "G103"), "G103",
                        "已下单"}),
    testing::NameOfCase{});

TEST(AlternativeStateTexts, ADateNotYetToldWaits) {
    // The progress holds no dates at all while index 2 is asked for, so the text has to cope with
    // an index past the end and answer with nothing.
    const JourneyStanding standing{Row(RowStatus::kGrabbing), {}};
    EXPECT_EQ(AlternativeStateText(standing, 2, "G101", kNow), "");
}

struct JourneyStateCase {
    std::string name;
    JourneyStanding standing;
    std::string text;
};

class JourneyStateTest : public ::testing::TestWithParam<JourneyStateCase> {};

TEST_P(JourneyStateTest, SaysWhereTheJourneyStands) {
    EXPECT_EQ(JourneyStateText(GetParam().standing, kNow), GetParam().text);
}

JourneyStanding AllNotOnSale() {
    JourneyStanding standing{Row(RowStatus::kGrabbing), {}};
    // The first date opens 48 hours after the second, on the 15th in China against the 13th, so
    // taking the first opening listed would fail. The third date is already settled by a booking
    // and must not keep the journey from reading as not on sale.
    standing.progress.dates = {
        {S::kNotOnSale, kSaleOpens + 48h}, {S::kNotOnSale, kSaleOpens}, {S::kTripBooked}};
    return standing;
}

// One date not on sale does not change the journey's text while others are grabbing. An unpaid
// order of another journey, E9, outranks both grabbing and a refusal, but not the journey's own
// order: with E1 placed and E9 unpaid, the text is about E1.
INSTANTIATE_TEST_SUITE_P(
    Journeys, JourneyStateTest,
    ::testing::Values(
        JourneyStateCase{"grabbing", Standing(Row(RowStatus::kGrabbing), {S::kNotOnSale}),
                         "抢票中"},
        JourneyStateCase{"every date waits for its sale: the earliest opening", AllNotOnSale(),
                         "未开售：1月13日 起售"},
        JourneyStateCase{"another journey's order unpaid",
                         Standing(Row(RowStatus::kGrabbing), {S::kGrabbing}, {}, "E9"),
                         "待支付：订单 E9 付款或取消后继续"},
        JourneyStateCase{"an unpaid order holds a refused journey",
                         Standing(Row(RowStatus::kRefused, "余票不足"), {S::kGrabbing}, {}, "E9"),
                         "待支付：订单 E9 付款或取消后继续"},
        JourneyStateCase{"its own order",
                         Standing(Row(RowStatus::kOrdered, "E1"), {S::kOrdered}, "G101", "E9"),
                         "已下单：E1"},
        JourneyStateCase{"stopped", Standing(Row(RowStatus::kStopped), {S::kGrabbing}), "已停止"}),
    testing::NameOfCase{});

}  // namespace
}  // namespace lunvex
