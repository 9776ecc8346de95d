// The booking dialog's choices without its widgets: travellers with their ticket types and the
// limit of a party, dates against the sale period, the queries one round costs, widening to the
// cities, a departure window, and the rows a journey becomes until the list holds journeys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/SeatClasses.h"
#include "grab/GrabListModel.h"
#include "support/TestDate.h"
#include "ui/grab/CityStations.h"
#include "ui/grab/JourneyBooking.h"
#include "ui/grab/JourneyChoices.h"

namespace lunvex {
namespace {

using std::chrono::January;
using std::chrono::year;

// Every date text below is worked out from this day: the queried date, two days on, is 3 January,
// and a 15-day sale period that counts today ends on 15 January.
constexpr TravelDate kToday = year{2027} / January / 1;

// Type "1" is refused a student ticket and "3" is granted one in the tests below. An empty idNo
// makes the traveller without a document. Tests later remove or re-add a traveller by building an
// equal record, so name and number must match exactly.
PassengerRecord Passenger(const std::string& name, const std::string& idNo,
                          const std::string& type = "1") {
    PassengerRecord passenger;
    passenger.passenger_name = name;
    passenger.passenger_type = type;
    passenger.passenger_id_type_code = "1";
    passenger.passenger_id_no = idNo;
    return passenger;
}

const Station kBeijingSouth{"北京南", "VNP"};
const Station kBeijing{"北京", "BJP"};
const Station kShanghaiHongqiao{"上海虹桥", "AOH"};
const Station kShanghai{"上海", "SHH"};

// Both seat classes go on every train, so trains differ only in code, stations and departure,
// which are what the pair and window cases turn on.
JourneyTrain Train(const char* code, const Station& from, const Station& to, const char* depart) {
    return {code, {from, to}, depart, {"一等座", "二等座"}};
}

// The departures are spread for the window tests: 06:44 falls before a window starting at 07:00,
// while 07:20 and 19:33 fall inside 07:00–20:00.
const JourneyTrain kG101 = Train("G101", kBeijingSouth, kShanghaiHongqiao, "06:44");
const JourneyTrain kG103 = Train("G103", kBeijingSouth, kShanghaiHongqiao, "07:20");
const JourneyTrain kT109 = Train("T109", kBeijing, kShanghai, "19:33");

// Only `trains` counts as ticked, while all three trains are listed as found by the query. The
// queried pair is 北京→上海, which differs from G101's own stations, so a test can tell whether a
// query uses the train's pair or the queried one.
JourneyOffer Offer(std::vector<JourneyTrain> trains) {
    return {trains, {kG101, kG103, kT109}, AddDays(kToday, 2), StationPair{kBeijing, kShanghai}};
}

// The result is dereferenced unchecked, so `name` must be a class that SeatClassNamed knows.
const SeatClass& Seat(const char* name) {
    return *SeatClassNamed(name);
}

// A choice that makes a journey: one adult, 二等座.
JourneyChoices Whole(std::vector<JourneyTrain> trains = {kG101}) {
    JourneyChoices choices(Offer(std::move(trains)), kToday);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns one. The ticket type must come after this call, as it goes to the
    // traveller just added.
    EXPECT_EQ(choices.AddTraveller(Passenger("张三", "110101199001011234")), std::nullopt);
    choices.SetTicketType(TicketType::kAdult);
    choices.TickSeatClass(Seat("二等座"), true);
    return choices;
}

// Ticket type, letter and berth go to whichever traveller is current, so the test jumps back and
// forth between the three and then checks that no setting leaked to another.
TEST(JourneyChoices, EachTravellerKeepsTheirOwnTicketTypeLetterAndBerth) {
    JourneyChoices choices(Offer({kG101}), kToday);
    const PassengerRecord zhang = Passenger("张三", "1101");
    const PassengerRecord li = Passenger("李四", "1102", "3");
    const PassengerRecord wang = Passenger("王五", "1103");
    for (const PassengerRecord& p : {zhang, li, wang}) {
        EXPECT_EQ(choices.AddTraveller(p), std::nullopt) << p.passenger_name;
    }
    choices.SetTicketType(TicketType::kChild);  // 王五, added last, is the one the boxes edit
    choices.SetSeatLetter("1F");
    EXPECT_EQ(choices.AddTraveller(li), std::nullopt);  // ticked already: made current only
    choices.SetTicketType(TicketType::kStudent);
    choices.SetBerth(Berth::kLower);
    EXPECT_EQ(choices.AddTraveller(zhang), std::nullopt);
    choices.SetTicketType(TicketType::kAdult);
    choices.SetSeatLetter("1A");
    choices.TickSeatClass(Seat("二等座"), true);
    choices.TickSeatClass(Seat("硬卧"), true);
    // 张三 is current here, so the text shows his 1A and not 王五's 1F, and 硬卧 carries no berth
    // because only 李四 chose one.
    EXPECT_EQ(choices.ShownSeatOrder(), "二等座(1A) → 硬卧");
    ASSERT_EQ(choices.Problem(), std::nullopt);

    const GrabJourney journey = choices.Journey();
    // Travellers stay in the order they were first added, although they were edited in the order
    // 王五, 李四, 张三. What nobody chose stays empty, such as 李四's letter.
    EXPECT_EQ(journey.travellers,
              (std::vector<JourneyTraveller>{{zhang, TicketType::kAdult, "1A", {}},
                                             {li, TicketType::kStudent, "", Berth::kLower},
                                             {wang, TicketType::kChild, "1F", {}}}));
    EXPECT_EQ(journey.seatClasses, (std::vector<std::string>{"二等座", "硬卧"}));
    // One student ticket among the three is enough to make the whole journey a student one.
    EXPECT_TRUE(journey.IsStudent());

    choices.RemoveTraveller(li);
    EXPECT_FALSE(choices.Travels(li));
    EXPECT_EQ(choices.Journey().travellers.size(), 2u);
}

TEST(JourneyChoices, ASixthTravellerIsRefusedAndTheFiveStay) {
    JourneyChoices choices(Offer({kG101}), kToday);
    // The number serves as name and document alike, so no two of the passengers are equal and none
    // is taken for one already ticked.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(choices.AddTraveller(Passenger("乘客" + std::to_string(n), std::to_string(n))),
                  std::nullopt);
    }
    EXPECT_EQ(choices.AddTraveller(Passenger("乘客6", "6")),
              "一个行程最多5位乘客同行，不能再添加乘客6");
    EXPECT_EQ(choices.Travellers().size(), 5u);
    EXPECT_EQ(choices.Current().passenger.passenger_name, "乘客5");  // unchanged by the refusal
    // Removing someone from the middle frees a place: 5 − 1 + 1 is again 5, so the passenger
    // refused above is now taken.
    choices.RemoveTraveller(Passenger("乘客2", "2"));
    EXPECT_EQ(choices.AddTraveller(Passenger("乘客6", "6")), std::nullopt);
}

// What 确认 refuses, the first failing check in order, each on a choice whole but for one thing.
TEST(JourneyChoices, ProblemsInOrder) {
    // `spoil` breaks one thing in a choice that is otherwise whole, so the problem reported can
    // come from nothing else. An empty `problem` means the choice may be confirmed.
    struct Case {
        const char* what;
        std::function<void(JourneyChoices&)> spoil;
        std::optional<std::string> problem;
    };
    const std::vector<Case> cases{
        {"whole", [](JourneyChoices&) {}, std::nullopt},
        {"nobody travels",
         [](JourneyChoices& c) { c.RemoveTraveller(Passenger("张三", "110101199001011234")); },
         "乘车人信息不完整,请重新确认！"},
        {"a traveller without a document",
         [](JourneyChoices& c) { c.AddTraveller(Passenger("李四", "")); },
         "乘车人信息不完整,请重新确认！"},
        {"a second traveller without a ticket type",
         [](JourneyChoices& c) { c.AddTraveller(Passenger("李四", "1102")); },
         "李四：请选择车票类型！"},
        {"no seat class", [](JourneyChoices& c) { c.TickSeatClass(Seat("二等座"), false); },
         "请选择座位类型！"},
        {"a student ticket for an adult",
         [](JourneyChoices& c) { c.SetTicketType(TicketType::kStudent); },
         "该乘客不是学生，不能购买学生票"},
        {"every date removed", [](JourneyChoices& c) { c.RemoveDate(c.Dates().front()); },
         "请至少选择一个乘车日期"},
        {"a window ending before it starts",
         [](JourneyChoices& c) {
             // From 12:00 to 07:00 is refused as reversed and not read as a window running past
             // midnight.
             c.SetWindow(DepartureWindow{std::chrono::hours(12), std::chrono::hours(7)});
         },
         "出发时间段的开始不能晚于结束"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so one case's damage cannot hide or cause the next one's
        // problem.
        JourneyChoices choices = Whole();
        c.spoil(choices);
        EXPECT_EQ(choices.Problem(), c.problem);
    }
    // This choice has no date, queried pair, traveller or seat class, yet the answer is about the
    // train: that check comes before the one for travellers.
    JourneyChoices noDate({{kG101}, {}, std::nullopt, std::nullopt}, kToday);
    EXPECT_EQ(noDate.Problem(), "列车信息不完整,请重新确认！");
}

// Dates against the sale period (15 days: today to 1月15日 on sale): past dates and repeats
// refused with the reason, later ones taken as waiting for their sale opening.
TEST(JourneyChoices, DatesAgainstTheSalePeriod) {
    // `standing` is compared only for a date that was taken. An empty text means the date is on
    // sale already.
    struct Case {
        const char* what;
        int presaleDays;
        TravelDate date;
        std::optional<std::string> refusal;
        std::string standing;  // of the date, once taken
    };
    // The sale period counts its first day, so a date opens 14 days earlier under 15 days: 16
    // January opens on the 2nd and 27 January on the 13th. Under 30 days sale reaches 1 + 29 = 30
    // January, so the 27th needs no waiting.
    const std::vector<Case> cases{
        {"today", 15, kToday, std::nullopt, ""},
        {"the last date on sale", 15, year{2027} / January / 15, std::nullopt, ""},
        {"the day after it waits for its sale", 15, year{2027} / January / 16, std::nullopt,
         "未开售：1月2日 起售"},
        {"a later date waits longer", 15, year{2027} / January / 27, std::nullopt,
         "未开售：1月13日 起售"},
        {"a longer presale period has it on sale", 30, year{2027} / January / 27, std::nullopt, ""},
        {"yesterday", 15, year{2026} / std::chrono::December / 31,
         "12月31日已过去，只能添加今天（1月1日）以后的日期", ""},
        {"the queried date again", 15, AddDays(kToday, 2), "1月3日已在乘车日期中", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JourneyChoices choices(Offer({kG101}), kToday, c.presaleDays);
        EXPECT_EQ(choices.AddDate(c.date), c.refusal);
        // The queried date is there from the start, so a refusal leaves one date and a success
        // makes two.
        const std::size_t dates = c.refusal ? 1 : 2;
        ASSERT_EQ(choices.Dates().size(), dates);
        EXPECT_EQ(choices.Dates().front(), AddDays(kToday, 2));  // the queried first
        if (!c.refusal) {
            // Dates keep the order they were added in and are not sorted: today, 1 January, comes
            // after the queried 3 January.
            EXPECT_EQ(choices.Dates().back(), c.date);
            EXPECT_EQ(choices.DateStanding(c.date), c.standing);
        }
    }
    // Without a third argument the sale period is 15 days, which gives 1 + 14 = 15 January below.
    JourneyChoices choices(Offer({kG101}), kToday);
    EXPECT_EQ(choices.LastDateOnSale(), year{2027} / January / 15);
    // Changing the period on an existing choice moves the last date on sale at once, and the
    // journey carries the new period with it, still without a sale time.
    choices.SetPresaleDays(30);
    EXPECT_EQ(choices.LastDateOnSale(), year{2027} / January / 30);
    EXPECT_EQ(choices.Journey().saleOpening, (SaleOpening{30, std::nullopt}));
    choices.SetSaleTime(std::chrono::hours(15) + std::chrono::minutes(30));
    EXPECT_EQ(choices.Journey().saleOpening.saleTime, std::chrono::minutes(15 * 60 + 30));
    // 31 January less 29 days is 2 January. The hour appears in the text only now that a sale time
    // is set; the cases above show the day alone.
    EXPECT_EQ(choices.DateStanding(year{2027} / January / 31), "未开售：1月2日 15:30 起售");
}

// Each city has one station bearing the city's own name, the one widening should pick, and one
// that does not. 无城站 is in the list but has empty city fields.
std::vector<StationRecord> CityStationList() {
    const auto record = [](const char* name, const char* code, const char* cityCode,
                           const char* cityName) {
        StationRecord r;
        r.name = name;
        r.telecode = code;
        r.cityCode = cityCode;
        r.cityName = cityName;
        return r;
    };
    return {record("北京南", "VNP", "0357", "北京"), record("北京", "BJP", "0357", "北京"),
            record("上海虹桥", "AOH", "0712", "上海"), record("上海", "SHH", "0712", "上海"),
            record("无城站", "WCZ", "", "")};
}

// One query per date and pair: 3 dates of two trains on one pair cost 3, on two pairs 6; the
// cities' pair stands for both; a window queries the pair queried.
TEST(JourneyChoices, QueriesPerRoundAreDatesTimesPairs) {
    struct Case {
        const char* what;
        std::vector<JourneyTrain> trains;
        bool widen;
        bool window;
        std::size_t queries;
        std::vector<StationPair> pairs;
    };
    const StationPair own{kBeijingSouth, kShanghaiHongqiao};
    const StationPair city{kBeijing, kShanghai};
    // Queries are the 3 dates times the pairs expected. In the window case `widen` is false: its
    // 北京→上海 is the pair the offer was queried with, not a result of widening.
    const std::vector<Case> cases{
        {"two trains on one pair", {kG101, kG103}, false, false, 3, {own}},
        {"trains on two pairs", {kG101, kT109}, false, false, 6, {own, city}},
        {"two pairs widened to their cities", {kG101, kT109}, true, false, 3, {city}},
        {"one pair widened", {kG101}, true, false, 3, {city}},
        {"a window queries the pair queried", {kG101, kG103}, false, true, 3, {city}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JourneyChoices choices = Whole(c.trains);
        // Collects each distinct pair once, in the order of the trains, so G101 and G103 give a
        // single pair to widen.
        std::vector<StationPair> ownPairs;
        for (const JourneyTrain& train : c.trains) {
            if (std::find(ownPairs.begin(), ownPairs.end(), train.stations) == ownPairs.end()) {
                ownPairs.push_back(train.stations);
            }
        }
        // The city pairs must be set before widening is asked for, since they are what the choice
        // would widen to.
        choices.SetCityPairs(CityPairsOf(ownPairs, CityStationList()));
        ASSERT_TRUE(choices.CanWidenToCities());
        choices.WidenToCities(c.widen);
        if (c.window) {
            choices.SetWindow(DepartureWindow{std::chrono::hours(7), std::chrono::hours(12)});
        }
        // With the queried 3 January these make three dates: the 6th, and the 31st, which is not
        // on sale yet but still counts in the cost of a round.
        EXPECT_EQ(choices.AddDate(AddDays(kToday, 5)), std::nullopt);
        EXPECT_EQ(choices.AddDate(AddDays(kToday, 30)), std::nullopt);  // waiting
        EXPECT_EQ(choices.QueriesPerRound(), c.queries);
        EXPECT_EQ(choices.RoundCostText(), "每轮查询 " + std::to_string(c.queries) + " 次");
        const GrabJourney journey = choices.Journey();
        EXPECT_EQ(journey.queryPairs, c.pairs);
        EXPECT_EQ(journey.dates.size(), 3u);
        // Each train keeps its own stations, widened or not; a window stands in for them.
        EXPECT_EQ(journey.trains, c.window ? std::vector<JourneyTrain>{} : c.trains);
        EXPECT_EQ(journey.window.has_value(), c.window);
    }
}

TEST(CityStations, TheCitysOwnStationWhereTheListNamesTheCity) {
    const std::vector<StationRecord> stations = CityStationList();
    // The lookup goes from the station to its city's name and then to the station of that name:
    // 北京南 belongs to 北京, so it gives 北京. A station already bearing that name gives itself.
    EXPECT_EQ(CityStationOf(kBeijingSouth, stations), kBeijing);
    EXPECT_EQ(CityStationOf(kBeijing, stations), kBeijing);
    // A station listed without a city and a code that is not listed at all end the same way, with
    // no city station.
    EXPECT_EQ(CityStationOf({"无城站", "WCZ"}, stations), std::nullopt);
    EXPECT_EQ(CityStationOf({"未知", "XXX"}, stations), std::nullopt);
    // No widening when any pair lacks a city, or within one city.
    EXPECT_TRUE(CityPairsOf({{kBeijingSouth, {"无城站", "WCZ"}}}, stations).empty());
    // Both ends would become 北京, a journey from a station to itself, so no pair is offered.
    EXPECT_TRUE(CityPairsOf({{kBeijingSouth, kBeijing}}, stations).empty());
    // The same stations with their city fields emptied: the pair that widens with the full list
    // now gives none.
    std::vector<StationRecord> oldForm = stations;
    for (StationRecord& record : oldForm) {
        record.cityCode.clear();
        record.cityName.clear();
    }
    EXPECT_TRUE(CityPairsOf({{kBeijingSouth, kShanghaiHongqiao}}, oldForm).empty());
}

// A booked journey joins the list as one line, all of it or nothing: every alternative is checked
// beside those listed; a window takes the listed trains leaving within it.
TEST(JourneyBooking, AJourneyJoinsTheListWholeOrNotAtAll) {
    JourneyChoices choices = Whole({kG101, kG103});
    choices.AddTraveller(Passenger("李四", "1102"));
    choices.SetTicketType(TicketType::kAdult);
    choices.AddDate(AddDays(kToday, 5));
    choices.AddDate(AddDays(kToday, 6));
    GrabListModel list;
    // An empty text means the journey joined; anything else is the reason it was refused.
    ASSERT_EQ(AddBookedJourney(list, choices.Journey(), choices.Offer().listed), "");
    const std::vector<GrabListRow> rows = list.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].journey, choices.Journey());
    const std::vector<GrabRequest> requests =
        BookedRequests(rows[0].journey, choices.Offer().listed);
    // Travellers change fastest, then trains, then dates, so a request stands at date × 4 + train
    // × 2 + traveller. Index 2 is the first date's G103 for 张三, and 11 = 2 × 4 + 1 × 2 + 1 is the
    // last of all.
    ASSERT_EQ(requests.size(), 12u);  // 2 travellers x 3 dates x 2 trains
    EXPECT_EQ(requests[0].travelDate, testing::TestDate("2027-01-03"));
    EXPECT_EQ(requests[0].trainCode, "G101");
    EXPECT_EQ(requests[0].passenger.passenger_name, "张三");
    EXPECT_EQ(requests[1].passenger.passenger_name, "李四");
    EXPECT_EQ(requests[2].trainCode, "G103");
    EXPECT_EQ(requests[11].travelDate, testing::TestDate("2027-01-07"));
    // The same again is refused whole: nothing of it joins.
    EXPECT_EQ(AddBookedJourney(list, choices.Journey(), choices.Offer().listed),
              "张三的2027-01-03 G101 二等座已在抢票列表中");
    EXPECT_EQ(list.RowCount(), 1);

    // The ticked G101 leaves at 06:44 and drops out, while the unticked G103 and T109 come in:
    // with a window set, the listed trains decide and the ticks do not. One traveller on one date
    // gives two requests.
    JourneyChoices windowed = Whole({kG101});
    windowed.SetWindow(DepartureWindow{std::chrono::hours(7), std::chrono::hours(20)});
    const std::vector<GrabRequest> taken =
        BookedRequests(windowed.Journey(), windowed.Offer().listed);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].trainCode, "G103");
    EXPECT_EQ(taken[1].trainCode, "T109");
    EXPECT_EQ(taken[1].from, kBeijing);
    // No listed train leaves between 01:00 and 02:00, so there is nothing to ask for and the list
    // must stay empty.
    windowed.SetWindow(DepartureWindow{std::chrono::hours(1), std::chrono::hours(2)});
    GrabListModel empty;
    EXPECT_EQ(AddBookedJourney(empty, windowed.Journey(), windowed.Offer().listed),
              "出发时间段内没有查询到的列车");
    EXPECT_EQ(empty.RowCount(), 0);
}

// Passengers booked one at a time on the same way travel as one journey.
TEST(JourneyBooking, OneTravellerAtATimeJoinsTheWaitingJourney) {
    GrabListModel list;
    JourneyChoices first = Whole({kG101});
    ASSERT_EQ(AddBookedJourney(list, first.Journey(), first.Offer().listed), "");
    JourneyChoices second = Whole({kG101});
    // Whole starts with 张三, who must go: he is already booked on this train and date and would
    // have the second booking refused. What is left differs from the first journey only in its
    // traveller.
    second.RemoveTraveller(Passenger("张三", "110101199001011234"));
    ASSERT_EQ(second.AddTraveller(Passenger("李四", "1102")), std::nullopt);
    second.SetTicketType(TicketType::kAdult);
    ASSERT_EQ(AddBookedJourney(list, second.Journey(), second.Offer().listed), "");
    // Same date, train and class with a new traveller, so the row grows to two travellers and no
    // second row appears.
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.Rows()[0].journey.travellers.size(), 2u);
}

}  // namespace
}  // namespace lunvex
