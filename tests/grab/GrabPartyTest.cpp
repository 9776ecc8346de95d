// Travelling together: which rows form a party, when a class has seats enough for it, the seat
// letters and passenger texts its order sends, and the engine grabbing for parties (a scripted
// service for the requests, the simulator for alternatives that stop).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "EngineWaits.h"
#include "GrabRows.h"
#include "RecordingObserver.h"
#include "ScriptedGrabService.h"
#include "SimulatedService.h"
#include "client/OrderPassengers.h"
#include "client/SeatClasses.h"
#include "grab/GrabEngine.h"
#include "grab/GrabParty.h"
#include "grab/ReadGrabTask.h"
#include "grab/SeatChoice.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;
using testing::MakeRow;
using testing::RowSpec;

using testing::kEndLine;
using testing::kNothingToGrabLine;
using testing::kStartLine;
using testing::kStopLine;

// Passenger `n` of a made-up family, each with an own ID number.
RowSpec Traveller(int n, RowSpec spec = {}) {
    spec.passenger =
        testing::Passenger("乘客" + std::to_string(n), "11010119900101000" + std::to_string(n));
    return spec;
}

std::vector<std::vector<int>> PartyRows(const std::vector<RowSpec>& specs) {
    std::vector<GrabPartyMember> rows;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        rows.push_back({GrabRowId{i + 1}, MakeRow(specs[i])});
    }
    std::vector<std::vector<int>> parties;
    for (const GrabParty& party : FormGrabParties(rows)) {
        parties.emplace_back();
        for (const GrabPartyMember& member : party.members) {
            parties.back().push_back(static_cast<int>(member.row.value));
        }
    }
    return parties;
}

TEST(GrabPartyFormingTest, RowsThatTravelTogetherShareAPartyOfAtMostFivePassengers) {
    struct Case {
        const char* what;
        std::vector<RowSpec> rows;
        std::vector<std::vector<int>> parties;
    };
    RowSpec student = Traveller(2);
    student.ticketType = TicketType::kStudent;
    RowSpec child = Traveller(2);
    child.ticketType = TicketType::kChild;
    const auto with = [](RowSpec spec, auto RowSpec::*field, auto value) {
        spec.*field = value;
        return spec;
    };
    const std::vector<Case> cases{
        {"one row", {Traveller(1)}, {{1}}},
        {"six passengers",
         {Traveller(1), Traveller(2), Traveller(3), Traveller(4), Traveller(5), Traveller(6)},
         {{1, 2, 3, 4, 5}, {6}}},
        {"the same passenger twice counts once",
         {Traveller(1), Traveller(2), Traveller(1), Traveller(3), Traveller(4), Traveller(5),
          Traveller(6)},
         {{1, 2, 3, 4, 5, 6}, {7}}},
        {"other date",
         {Traveller(1), with(Traveller(2), &RowSpec::date, std::string("2024-05-02"))},
         {{1}, {2}}},
        {"other train",
         {Traveller(1), with(Traveller(2), &RowSpec::train, std::string("G103"))},
         {{1}, {2}}},
        {"other from",
         {Traveller(1), with(Traveller(2), &RowSpec::from, Station{"北京西", "BXP"})},
         {{1}, {2}}},
        {"other to",
         {Traveller(1), with(Traveller(2), &RowSpec::to, Station{"上海", "SHH"})},
         {{1}, {2}}},
        {"student ticket", {Traveller(1), student}, {{1}, {2}}},
        {"child ticket is an adult purpose", {Traveller(1), child}, {{1, 2}}},
        {"other seat order",
         {Traveller(1), with(Traveller(2), &RowSpec::seats,
                             std::vector<SeatWish>{{"一等座", ""}, {"二等座", ""}})},
         {{1}, {2}}},
        {"seat letters do not split a party",
         {Traveller(1),
          with(Traveller(2), &RowSpec::seats, std::vector<SeatWish>{{"二等座", "1D"}})},
         {{1, 2}}},
        {"interleaved kinds keep row order",
         {Traveller(1), with(Traveller(2), &RowSpec::train, std::string("G103")), Traveller(3),
          with(Traveller(4), &RowSpec::train, std::string("G103"))},
         {{1, 3}, {2, 4}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PartyRows(c.rows), c.parties) << c.what;
    }
}

// A number has to reach the party size: "3" serves parties of 1, 2 and 3 but not 5. 有 and an empty
// count serve all four sizes, 无 and "--" none. A party of one is not measured against the number,
// so "0" still passes for it.
TEST(GrabPartySeatsTest, ANumberCountMustCoverTheParty) {
    struct Case {
        const char* count;
        std::vector<bool> availableFor;  // parties of 1, 2, 3 and 5
    };
    const std::vector<Case> cases{
        {"有", {true, true, true, true}},     {"12", {true, true, true, true}},
        {"5", {true, true, true, true}},      {"3", {true, true, true, false}},
        {"2", {true, true, false, false}},    {"1", {true, false, false, false}},
        {"0", {true, false, false, false}},   {"", {true, true, true, true}},
        {"无", {false, false, false, false}}, {"--", {false, false, false, false}},
    };
    // Runs parallel to `availableFor`: entry i of a case is the expected answer for sizes[i].
    // Change both together.
    const std::vector<std::size_t> sizes{1, 2, 3, 5};
    for (const Case& c : cases) {
        TrainRecord train;
        // Seat type "O" is read from the second-class count; the record's other counts keep their
        // defaults.
        train.secondClassCount = c.count;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(IsSeatClassAvailable(train, "O", sizes[i]), c.availableFor[i])
                << c.count << " for " << sizes[i];
        }
    }
}

// One passenger's letter seats the others beside it in the same row, nearest first and toward
// the window of two as near; a row too narrow for the party is refused with the reason.
TEST(GrabPartySeatsTest, SeatLettersForTheParty) {
    struct Case {
        const char* what;
        const char* seatType;
        std::vector<std::string> choices;  // per passenger, in order
        std::string chooseSeats;           // or the refusal
        bool refused = false;
    };
    const std::vector<Case> cases{
        {"one alone", "O", {"1D"}, "1D"},
        {"two from D", "O", {"1D", ""}, "1D1F"},
        {"three from D keep one row", "O", {"1D", "", ""}, "1D1F1C"},
        {"the letter on a later passenger", "O", {"", "", "1D"}, "1F1C1D"},
        {"everyone asked the same seat", "O", {"1D", "1D", "1D"}, "1D1F1C"},
        {"two letters of their own", "O", {"1A", "1F", ""}, "1A1F1D"},
        {"five fill a second-class row", "O", {"1A", "", "", "", ""}, "1A1B1C1D1F"},
        {"from the window seat F", "O", {"1F", ""}, "1F1D"},
        {"first class has no B: C", "M", {"1B"}, "1C"},
        {"first class from A", "M", {"1A", ""}, "1A1C"},
        {"a second row asked", "O", {"2B", ""}, "2B2C"},
        {"five in a first-class row of four",
         "M",
         {"1F", "", "", "", ""},
         "一等座每排只有4个座位，5位同行乘客选座后不能坐在同一排",
         true},
        {"no letter", "O", {"", " "}, ""},
        {"not a seat", "O", {"1G", "D1"}, ""},
        {"a class without letters", "9", {"1A"}, ""},
        {"a sleeper", "3", {"1D", ""}, ""},
    };
    for (const Case& c : cases) {
        const std::expected<std::string, std::string> text =
            PartyChooseSeats(c.seatType, c.choices);
        ASSERT_EQ(text.has_value(), !c.refused) << c.what;
        EXPECT_EQ(c.refused ? text.error() : *text, c.chooseSeats) << c.what;
    }
}

TEST(GrabPartyRequestTextsTest, PassengerTextsForOneTwoAndFivePassengers) {
    const OrderPassenger zhang{TicketType::kAdult, "张三", "1", "1", "110101199001011234"};
    const OrderPassenger li{TicketType::kStudent, "Li", "3", "1", "2"};
    const std::string zhangTicket =
        "O%2C0%2C1%2C%E5%BC%A0%E4%B8%89%2C1%2C110101199001011234%2C%2CN";
    const std::string liTicket = "O%2C0%2C3%2CLi%2C1%2C2%2C%2CN";
    const std::string zhangOld = "%E5%BC%A0%E4%B8%89%2C1%2C110101199001011234%2C1_";
    const std::string liOld = "Li%2C1%2C2%2C3_";
    struct Case {
        const char* name;
        std::vector<OrderPassenger> passengers;
        std::string ticketText;
        std::string oldText;
    };
    const std::vector<Case> cases{
        {"one adult", {zhang}, zhangTicket, zhangOld},
        {"an adult and a student", {zhang, li}, zhangTicket + "_" + liTicket, zhangOld + liOld},
        {"five, in the party's order",
         {li, zhang, li, zhang, li},
         liTicket + "_" + zhangTicket + "_" + liTicket + "_" + zhangTicket + "_" + liTicket,
         liOld + zhangOld + liOld + zhangOld + liOld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PassengerTicketText("O", c.passengers), c.ticketText);
        EXPECT_EQ(OldPassengerText(c.passengers), c.oldText);
    }
}

class GrabPartyEngineTest : public ::testing::Test {
protected:
    GrabPartyEngineTest() {
        // Short pauses keep the tests quick, as several of them wait for a number of query cycles.
        pacing.failedQueryPause = 100ms;
        pacing.cyclePause = 10ms;
        pacing.orderPollPause = 10ms;
        TrainRecord train = testing::SoldOutTrain();
        train.secondClassCount = "有";
        service.SetTrain(train);
    }
    // The engine works with the list, service and observer of this fixture, so it goes first,
    // while they still exist.
    ~GrabPartyEngineTest() override { engine.reset(); }

    // Each row joins the journey of its party (the booking dialog's way), or starts one.
    void Start(const std::vector<RowSpec>& rows) {
        for (const RowSpec& row : rows) {
            added.push_back(list.AppendToParty(MakeRow(row)));
        }
        engine = std::make_unique<GrabEngine>(list, service, observer, pacing);
        engine->StartGrabbing();
    }
    bool WaitUntilAllEnded() { return testing::WaitUntilAllEnded(*engine, observer); }
    // The `number`-th row started, from 1.
    GrabRowId Added(int number) const { return added.at(static_cast<std::size_t>(number) - 1); }

    GrabPacing pacing;
    GrabListModel list;
    std::vector<GrabRowId> added;
    testing::ScriptedGrabService service;
    testing::RecordingObserver observer{list};
    std::unique_ptr<GrabEngine> engine;
};

std::string SuccessLine(int passenger) {
    return "购票成功!日期：2024-05-01,车次：G101,购票人：乘客" + std::to_string(passenger) +
           ",席别：二等座\r\n";
}

// The trip line of an order for the passengers `numbers`, after their lines.
std::string TripLine(const std::vector<int>& numbers) {
    std::string names;
    for (const int n : numbers) {
        names += (names.empty() ? "乘客" : "、乘客") + std::to_string(n);
    }
    return "已下单 " + names + "：5月1日 G101 北京南→上海虹桥 二等座，订单号：E123456789\r\n";
}

// Six passengers are two journeys, of five and one; the second orders once the first order is
// seen paid (no longer among the unfinished orders).
TEST_F(GrabPartyEngineTest, SixRowsGiveOrdersOfFiveAndOne) {
    std::vector<RowSpec> rows;
    for (int n = 1; n <= 6; ++n) {
        rows.push_back(Traveller(n));
    }
    Start(rows);
    // Either journey may order first; the other waits for that order.
    ASSERT_TRUE(testing::PollUntil(
        [&] { return list.State(Added(1))->IsDone() || list.State(Added(6))->IsDone(); }, 5s));
    engine->OnUnfinishedOrdersSeen({});
    ASSERT_TRUE(WaitUntilAllEnded());

    EXPECT_EQ(engine->WorkerRows(), (std::vector<GrabRowId>{Added(1), Added(6)}));
    for (int row = 2; row <= 5; ++row) {
        EXPECT_EQ(Added(row), Added(1)) << "one journey for the first five";
    }
    std::multiset<std::size_t> passengersPerOrder;
    for (const auto& call : service.CallsOf("CheckOrderInfo")) {
        passengersPerOrder.insert((call.arguments.size() - 2) / 5);
    }
    EXPECT_EQ(passengersPerOrder, (std::multiset<std::size_t>{1, 5}));
    // Each party's lines come together, in row order.
    std::vector<std::string> lines = observer.LogLines();
    std::erase(lines, kStartLine);
    std::erase(lines, kEndLine);
    std::erase(lines, SuccessLine(6));
    std::erase(lines, TripLine({6}));
    // The first order says the other journey waits for it (unless that one ordered as soon).
    std::erase(lines, "另有1个行程待订单E123456789付款或取消后继续下单\r\n");
    EXPECT_EQ(lines, (std::vector<std::string>{SuccessLine(1), SuccessLine(2), SuccessLine(3),
                                               SuccessLine(4), SuccessLine(5),
                                               TripLine({1, 2, 3, 4, 5})}));
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(observer.RowStatuses(Added(row)).back(), "已下单：E123456789") << row;
    }
}

TEST_F(GrabPartyEngineTest, AFamilyOrderSendsEveryPassengerAndTheSeatLetters) {
    RowSpec first = Traveller(1);
    first.seats = {{"硬卧", ""}, {"二等座", "1D"}};
    RowSpec third = Traveller(3, first);
    third.ticketType = TicketType::kChild;
    Start({first, Traveller(2, first), Traveller(1, first), third});
    ASSERT_TRUE(WaitUntilAllEnded());

    const auto checks = service.CallsOf("CheckOrderInfo");
    ASSERT_EQ(checks.size(), 1u);
    const std::vector<std::string> passengers{"O",
                                              "1",
                                              "乘客1",
                                              "1",
                                              "1",
                                              "110101199001010001",
                                              "1",
                                              "乘客2",
                                              "1",
                                              "1",
                                              "110101199001010002",
                                              "2",
                                              "乘客3",
                                              "1",
                                              "1",
                                              "110101199001010003",
                                              "token-1"};
    EXPECT_EQ(checks[0].arguments, passengers);
    const auto confirms = service.CallsOf("ConfirmSingleForQueue");
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].arguments[5], "1D1F1C");
    // Three travellers of one journey, three lines; passenger 1's second row added nobody.
    std::vector<std::string> lines = observer.LogLines();
    std::erase(lines, kStartLine);
    std::erase(lines, kEndLine);
    EXPECT_EQ(lines, (std::vector<std::string>{SuccessLine(1), SuccessLine(2), SuccessLine(3),
                                               TripLine({1, 2, 3})}));
    EXPECT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.Journey(Added(1))->travellers.size(), 3u);
    EXPECT_EQ(observer.RowStatuses(Added(3)).back(), "已下单：E123456789");
}

// What the order check and the queue confirmation get for parties of 1, 2 and 5, with and
// without a seat letter; a party of one without a letter sends what a single row always sent.
// Every row asks 1C: the first passenger has it, the others sit beside.
TEST(GrabPartyRequestsTest, PassengersAndSeatLettersPerPartySize) {
    struct Case {
        int passengers;
        SeatWish seat;
        const char* chooseSeats;
    };
    const std::vector<Case> cases{
        {1, {"二等座", ""}, ""},
        {1, {"二等座", "1C"}, "1C"},
        {2, {"二等座", ""}, ""},
        {2, {"二等座", "1C"}, "1C1D"},
        {5, {"二等座", ""}, ""},
        {5, {"二等座", "1C"}, "1C1D1B1F1A"},
        {2, {"一等座", "1C"}, "1C1D"},
        // A first-class row holds four: the letters are left to the service.
        {5, {"一等座", "1C"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.passengers) + " " + SeatOrderText({c.seat}));
        testing::ScriptedGrabService service;
        TrainRecord train = testing::SoldOutTrain();
        train.secondClassCount = "有";
        train.firstClassCount = "有";
        service.SetTrain(train);
        GrabListModel list;
        testing::RecordingObserver observer(list);
        for (int n = 1; n <= c.passengers; ++n) {
            RowSpec spec = Traveller(n);
            spec.seats = {c.seat};
            list.AppendToParty(MakeRow(spec));
        }
        GrabEngine engine(list, service, observer, GrabPacing{});
        engine.StartGrabbing();
        ASSERT_TRUE(observer.WaitForLogLines(static_cast<std::size_t>(c.passengers) + 1));

        const auto checks = service.CallsOf("CheckOrderInfo");
        ASSERT_EQ(checks.size(), 1u);
        ASSERT_EQ(checks[0].arguments.size(), 2u + 5u * static_cast<std::size_t>(c.passengers));
        for (int n = 1; n <= c.passengers; ++n) {
            EXPECT_EQ(checks[0].arguments[static_cast<std::size_t>(5 * n - 3)],
                      "乘客" + std::to_string(n));
        }
        const auto confirms = service.CallsOf("ConfirmSingleForQueue");
        ASSERT_EQ(confirms.size(), 1u);
        EXPECT_EQ(confirms[0].arguments[5], c.chooseSeats);
        EXPECT_EQ(confirms[0].arguments[6], "000");
    }
}

// Each row's berth wish goes into seatDetailType for 硬卧, counted by berth over the party, and
// the log names the class with the berths wished; 软卧's order takes none, and a party without a
// wish sends what it always sent.
TEST(GrabPartyRequestsTest, BerthWishesOfTheParty) {
    struct Case {
        const char* name;
        std::vector<SeatWish> seats;  // one row each
        const char* seatDetailType;
        const char* seatClass;  // as the log line names it
    };
    const std::vector<Case> cases{
        {"lower, alone", {{"硬卧", "", Berth::kLower}}, "001", "硬卧(下铺)"},
        {"upper, alone", {{"硬卧", "", Berth::kUpper}}, "100", "硬卧(上铺)"},
        {"middle, two",
         {{"硬卧", "", Berth::kMiddle}, {"硬卧", "", Berth::kMiddle}},
         "020",
         "硬卧(中铺)"},
        {"lower, three",
         {{"硬卧", "", Berth::kLower}, {"硬卧", "", Berth::kLower}, {"硬卧", "", Berth::kLower}},
         "003",
         "硬卧(下铺)"},
        {"lower for one", {{"硬卧", ""}, {"硬卧", "", Berth::kLower}}, "001", "硬卧(下铺)"},
        {"each their own",
         {{"硬卧", "", Berth::kLower}, {"硬卧", "", Berth::kUpper}, {"硬卧", "", Berth::kLower}},
         "102",
         "硬卧(下铺、上铺)"},
        {"no wish", {{"硬卧", ""}, {"硬卧", ""}}, "000", "硬卧"},
        {"soft sleeper", {{"软卧", "", Berth::kLower}}, "000", "软卧"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScriptedGrabService service;
        TrainRecord train = testing::SoldOutTrain();
        train.hardSleeperCount = "有";
        train.softSleeperCount = "有";
        service.SetTrain(train);
        testing::RecordingObserver observer;
        GrabListModel list;
        for (std::size_t n = 0; n < c.seats.size(); ++n) {
            RowSpec spec = Traveller(static_cast<int>(n) + 1);
            spec.seats = {c.seats[n]};
            list.AppendToParty(MakeRow(spec));
        }
        GrabEngine engine(list, service, observer, GrabPacing{});
        engine.StartGrabbing();
        ASSERT_TRUE(observer.WaitForLogLines(c.seats.size() + 1));
        const auto confirms = service.CallsOf("ConfirmSingleForQueue");
        ASSERT_EQ(confirms.size(), 1u);
        EXPECT_EQ(confirms[0].arguments[5], "");
        EXPECT_EQ(confirms[0].arguments[6], c.seatDetailType);
        // The start line and the passengers' lines may come in either order.
        EXPECT_THAT(observer.LogLines(), ::testing::Contains(::testing::HasSubstr(
                                             std::string(",席别：") + c.seatClass + "\r\n")));
    }
}

// Two seats for three passengers must not lead to an order for some of them; the party keeps
// querying until the count covers it.
TEST_F(GrabPartyEngineTest, APartyWaitsForSeatsForAll) {
    TrainRecord train = testing::SoldOutTrain();
    train.secondClassCount = "2";
    service.SetTrain(train);
    Start({Traveller(1), Traveller(2), Traveller(3)});
    // Several tries have to pass first, otherwise a count of zero order checks would prove
    // nothing.
    ASSERT_TRUE(observer.WaitForTryCount(5));
    EXPECT_EQ(service.CountOf("CheckOrderInfo"), 0);
    train.secondClassCount = "3";
    service.SetTrain(train);
    ASSERT_TRUE(WaitUntilAllEnded());
    EXPECT_EQ(service.CountOf("CheckOrderInfo"), 1);
}

TEST_F(GrabPartyEngineTest, StoppedRowsSayTheyStopped) {
    service.SetTrain(testing::SoldOutTrain());
    Start({Traveller(1), Traveller(2)});
    ASSERT_TRUE(observer.WaitForTryCount(2));
    engine->StopGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());
    EXPECT_EQ(observer.RowStatuses(Added(1)).back(), "已停止");
    EXPECT_EQ(observer.RowStatuses(Added(2)).back(), "已停止");
}

// Against the simulator: a journey of two dates and two trains orders the one alternative with
// seats, once; every other alternative of it stops. Another journey (the way back) goes on
// querying but orders nothing while that order is unpaid, and orders once it is cancelled.
TEST(GrabPartyAlternativesTest, OneOrderPerJourneyAndTheUnpaidOrderHoldsTheOthers) {
    testing::SimulatedService service;
    ASSERT_TRUE(service.SignIn());
    const std::string day = service.sim.DateFromToday(3);
    const std::string nextDay = service.sim.DateFromToday(4);
    service.sim.AddTrain(day, "VNP", "AOH", {.code = "G101", .seats = {{"O", "无"}}});
    service.sim.AddTrain(day, "VNP", "AOH", {.code = "G103", .seats = {{"O", "无"}}});
    service.sim.AddTrain(nextDay, "VNP", "AOH", {.code = "G101", .seats = {{"O", "无"}}});
    service.sim.AddTrain(day, "AOH", "VNP", {.code = "G106", .seats = {{"O", "有"}}});
    RowSpec out = testing::ForAccountPassenger(RowSpec{}, 0);
    out.date = day;
    GrabJourney journey = JourneyOf(MakeRow(out));
    journey.dates.push_back(*ReadDateText(nextDay));
    journey.trains.push_back({"G103", journey.trains.front().stations});
    RowSpec back = out;
    back.train = "G106";
    std::swap(back.from, back.to);
    GrabListModel list;
    testing::RecordingObserver observer(list);
    GrabPacing pacing;
    pacing.failedQueryPause = 100ms;
    pacing.cyclePause = 20ms;
    pacing.orderPollPause = 20ms;
    GrabEngine engine(list, *service.client, observer, pacing);
    // The way back has seats and orders first; the journey out waits for that order.
    const GrabRowId wayBack = list.AppendRow(MakeRow(back));
    const GrabRowId outward = list.AppendJourney(journey);
    engine.StartGrabbing();
    ASSERT_TRUE(observer.WaitForRowStatusStarting(wayBack, "已下单：", 10000));
    const std::string backOrder = list.State(wayBack)->detail;
    ASSERT_TRUE(observer.WaitForRowStatus(
        outward, "待支付：订单 " + backOrder + " 付款或取消后继续", 10000));
    service.sim.SetSeatCount(nextDay, "G101", "O", "有");
    const std::size_t submits = service.CountRequests(testing::kSubmitPath, "");
    const std::string nextDayQuery = "train_date=" + nextDay + "&";
    const std::size_t queries = service.CountRequests(testing::kQueryPath, nextDayQuery);
    ASSERT_TRUE(service.WaitForRequests(testing::kQueryPath, nextDayQuery, queries + 3));
    EXPECT_EQ(service.CountRequests(testing::kSubmitPath, ""), submits)
        << "no order while another one is unpaid";

    // Cancelled: the way back grabs again at once (its seats are gone meanwhile), and the
    // journey out may order.
    ASSERT_TRUE(service.client->CancelOrder(backOrder).has_value());
    service.sim.SetSeatCount(day, "G106", "O", "无");
    ASSERT_TRUE(engine.MarkOrderGone(backOrder, RowStatus::kCancelled));
    EXPECT_TRUE(observer.WaitForRowStatus(wayBack, "抢票中", 10000));
    ASSERT_TRUE(observer.WaitForRowStatusStarting(outward, "已下单：", 10000))
        << ::testing::PrintToString(observer.RowStatuses(outward));
    const RowState ordered = *list.State(outward);
    ASSERT_TRUE(ordered.ordered.has_value());
    EXPECT_EQ(DateText(ordered.ordered->date), nextDay);
    EXPECT_EQ(ordered.ordered->trainCode, "G101");
    const JourneyProgress progress = list.Row(outward)->progress;
    ASSERT_EQ(progress.dates.size(), 2u);
    EXPECT_EQ(progress.dates[0].status, AlternativeStatus::kTripBooked);
    EXPECT_EQ(progress.dates[1].status, AlternativeStatus::kOrdered);
    engine.StopGrabbing();
}

}  // namespace
}  // namespace lunvex
