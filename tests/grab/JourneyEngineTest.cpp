// Grabbing journeys with a scripted service: which alternative of a journey gets its one order,
// how many queries a round sends, an unpaid order holding the other journeys until it is paid or
// gone, a cancelled order grabbing again, and dates not on sale waiting for their opening on a
// clock the test drives.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "EngineWaits.h"
#include "GrabRows.h"
#include "RecordingObserver.h"
#include "ScriptedGrabService.h"
#include "grab/GrabEngine.h"
#include "grab/SaleCalendar.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;
using testing::MakeRow;
using testing::RowSpec;
using testing::ScriptedGrabService;
using testing::TrainBetween;

const Station kBeijingSouth{"北京南", "VNP"};
const Station kShanghaiHongqiao{"上海虹桥", "AOH"};
const Station kBeijingWest{"北京西", "BXP"};
const Station kShanghai{"上海", "SHH"};

TravelDate Day(const char* text) {
    return *ReadDateText(text);
}

// 张三 and 李四, second class or else first, on 5月1日–3日, G101 (北京南→上海虹桥) or G103
// (北京西→上海): two pairs, so six queries a round.
GrabJourney FamilyJourney() {
    GrabJourney journey = JourneyOf(MakeRow(RowSpec{}));
    journey.travellers.push_back(
        {testing::Passenger("李四", "110101199001012345"), TicketType::kAdult});
    journey.seatClasses = {"二等座", "一等座"};
    journey.dates = {Day("2024-05-01"), Day("2024-05-02"), Day("2024-05-03")};
    journey.trains = {{"G101", {kBeijingSouth, kShanghaiHongqiao}},
                      {"G103", {kBeijingWest, kShanghai}}};
    return journey;
}

// 王五 alone on G7 (北京南→上海虹桥), 5月5日.
GrabJourney OtherJourney() {
    RowSpec spec = testing::ForAccountPassenger(RowSpec{}, 2);
    spec.train = "G7";
    spec.date = "2024-05-05";
    return JourneyOf(MakeRow(spec));
}

// The service's calendar on a clock the test moves.
class DrivenCalendar : public ServiceSaleCalendar {
public:
    explicit DrivenCalendar(TimePoint now) : now_(now) {}
    TimePoint Now() const override { return now_.load(); }
    void Set(TimePoint now) { now_ = now; }

private:
    std::atomic<TimePoint> now_;
};

// China time (UTC+8) on `date` at `hours`:`minutes`.
SaleCalendar::TimePoint ChinaTime(TravelDate date, int hours, int minutes = 0) {
    return SaleCalendar::TimePoint(std::chrono::sys_days(date)) + std::chrono::hours(hours - 8) +
           std::chrono::minutes(minutes);
}

class JourneyEngineTest : public ::testing::Test {
protected:
    JourneyEngineTest() {
        pacing.failedQueryPause = 50ms;
        pacing.cyclePause = 5ms;
        pacing.orderPollPause = 5ms;
        pacing.orderRetryFirstWait = 0ms;
        pacing.orderRetryLongestWait = 0ms;
    }
    ~JourneyEngineTest() override {
        service.ReleaseHeld();
        engine.reset();
    }
    GrabEngine& Engine() {
        if (!engine) {
            engine =
                std::make_unique<GrabEngine>(list, service, observer, pacing, nullptr, &calendar);
        }
        return *engine;
    }
    // Every query of the family journey lists both trains of its pair, sold out.
    void SoldOutEverywhere(const GrabJourney& journey) {
        for (const JourneyQuery& query : RoundQueries(journey)) {
            std::vector<TrainRecord> trains;
            for (const JourneyTrain& train : journey.trains) {
                if (train.stations == query.stations) {
                    trains.push_back(TrainBetween(train.trainCode, query.stations.from.code,
                                                  query.stations.to.code));
                }
            }
            Script(query.date, query.stations, trains);
        }
    }
    void Script(TravelDate date, const StationPair& pair, std::vector<TrainRecord> trains) {
        service.SetTrains(DateText(date), pair.from.code, pair.to.code, std::move(trains));
    }
    bool WaitUntilAllEnded() { return testing::WaitUntilAllEnded(Engine(), observer); }
    bool WaitForQueries(int more) {
        return service.WaitForCount("QueryTrainsForGrab",
                                    service.CountOf("QueryTrainsForGrab") + more);
    }
    int Submits() const { return service.CountOf("SubmitOrderRequest"); }

    GrabPacing pacing;
    GrabListModel list;
    ScriptedGrabService service;
    testing::RecordingObserver observer{list};
    DrivenCalendar calendar{ChinaTime(Day("2024-04-20"), 12)};
    std::unique_ptr<GrabEngine> engine;
};

// Where the seats are when the round's queries come back, and which alternative gets the
// journey's one order: dates in the journey's order, then trains, then classes; a class short
// of seats for both travellers is passed over.
TEST_F(JourneyEngineTest, TheRoundsPreferredAlternativeGetsTheOneOrderForEveryTraveller) {
    struct Seats {
        const char* date;
        const char* train;
        std::string TrainRecord::*count;
        const char* left;
    };
    struct Case {
        const char* name;
        std::vector<Seats> seats;
        OrderedAlternative ordered;
        std::size_t orderedDate;
    };
    const auto second = &TrainRecord::secondClassCount;
    const auto first = &TrainRecord::firstClassCount;
    const std::vector<Case> cases{
        {"seats on the second date's second train",
         {{"2024-05-02", "G103", second, "有"}},
         {Day("2024-05-02"), "G103", "二等座"},
         1},
        {"an earlier date before a train listed first",
         {{"2024-05-03", "G101", second, "有"}, {"2024-05-02", "G103", second, "有"}},
         {Day("2024-05-02"), "G103", "二等座"},
         1},
        {"on one date, the train listed first",
         {{"2024-05-01", "G103", second, "有"}, {"2024-05-01", "G101", first, "有"}},
         {Day("2024-05-01"), "G101", "一等座"},
         0},
        {"on one train, the class preferred",
         {{"2024-05-01", "G101", first, "有"}, {"2024-05-01", "G101", second, "5"}},
         {Day("2024-05-01"), "G101", "二等座"},
         0},
        {"one seat is not enough for two",
         {{"2024-05-01", "G101", second, "1"}, {"2024-05-03", "G103", first, "2"}},
         {Day("2024-05-03"), "G103", "一等座"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrabListModel caseList;
        ScriptedGrabService caseService;
        testing::RecordingObserver caseObserver(caseList);
        const GrabJourney journey = FamilyJourney();
        for (const JourneyQuery& query : RoundQueries(journey)) {
            std::vector<TrainRecord> trains;
            for (const JourneyTrain& train : journey.trains) {
                if (!(train.stations == query.stations)) {
                    continue;
                }
                TrainRecord record =
                    TrainBetween(train.trainCode, query.stations.from.code, query.stations.to.code);
                for (const Seats& seats : c.seats) {
                    if (Day(seats.date) == query.date && train.trainCode == seats.train) {
                        record.*seats.count = seats.left;
                    }
                }
                trains.push_back(record);
            }
            caseService.SetTrains(DateText(query.date), query.stations.from.code,
                                  query.stations.to.code, trains);
        }
        const GrabRowId family = caseList.AppendJourney(journey);
        const GrabRowId other = caseList.AppendJourney(OtherJourney());
        GrabEngine caseEngine(caseList, caseService, caseObserver, pacing);
        caseEngine.StartGrabbing();
        ASSERT_TRUE(caseObserver.WaitForRowStatus(family, "已下单：E123456789"));

        // The first round found the seats, its queries in order up to the ordered date's last:
        // the later dates, less preferred, were not waited for. The order holds both
        // travellers.
        std::vector<std::string> familyQueries;
        for (const testing::ServiceCall& call : caseService.CallsOf("QueryTrainsForGrab")) {
            if (call.arguments[1] != "2024-05-05") {
                familyQueries.push_back(call.arguments[1] + " " + call.arguments[2]);
            }
        }
        const std::vector<JourneyQuery> round = RoundQueries(journey);
        ASSERT_EQ(round.size(), 6u);
        const std::size_t pairsPerDate = round.size() / journey.dates.size();
        std::vector<std::string> expected;
        for (std::size_t q = 0; q < pairsPerDate * (c.orderedDate + 1); ++q) {
            expected.push_back(DateText(round[q].date) + " " + round[q].stations.from.code);
        }
        EXPECT_EQ(familyQueries, expected);
        const auto checks = caseService.CallsOf("CheckOrderInfo");
        ASSERT_EQ(checks.size(), 1u);
        ASSERT_EQ(checks[0].arguments.size(), 2u + 2u * 5u);
        EXPECT_EQ(checks[0].arguments[2], "张三");
        EXPECT_EQ(checks[0].arguments[7], "李四");
        EXPECT_EQ(checks[0].arguments[0], c.ordered.seatClass == "二等座" ? "O" : "M");
        const auto submits = caseService.CallsOf("SubmitOrderRequest");
        ASSERT_EQ(submits.size(), 1u);
        EXPECT_EQ(submits[0].arguments[0], "secret-" + c.ordered.trainCode);
        EXPECT_EQ(submits[0].arguments[1], DateText(c.ordered.date));
        EXPECT_EQ(caseList.State(family)->ordered, c.ordered);

        // Every other alternative stopped with the trip booked; the other journey goes on,
        // held by the unpaid order.
        const JourneyProgress progress = caseList.Row(family)->progress;
        ASSERT_EQ(progress.dates.size(), 3u);
        for (std::size_t d = 0; d < 3; ++d) {
            EXPECT_EQ(progress.dates[d].status, d == c.orderedDate ? AlternativeStatus::kOrdered
                                                                   : AlternativeStatus::kTripBooked)
                << d;
        }
        EXPECT_TRUE(
            caseObserver.WaitForRowStatus(other, "待支付：订单 E123456789 付款或取消后继续"));
        const auto concluded = caseObserver.EventsOf<OrderConcluded>();
        ASSERT_EQ(concluded.size(), 1u);
        EXPECT_EQ(concluded[0].othersHeld, 1);
        EXPECT_EQ(concluded[0].date, c.ordered.date);
        EXPECT_EQ(concluded[0].train.trainCode, c.ordered.trainCode);
        EXPECT_EQ(concluded[0].passengers.size(), 2u);
        caseEngine.StopGrabbing();
        ASSERT_TRUE(testing::WaitUntilAllEnded(caseEngine, caseObserver));
        EXPECT_EQ(caseService.CountOf("SubmitOrderRequest"), 1) << "the held journey ordered";
    }
}

// A round is each date with each pair, once, in the journey's order, and what the queries saw
// of the journey's trains is the row's progress (no request of its own).
TEST_F(JourneyEngineTest, ARoundQueriesEachDateAndPairOnceAndRecordsWhatItSaw) {
    const GrabJourney journey = FamilyJourney();
    SoldOutEverywhere(journey);
    const std::size_t perRound = RoundQueries(journey).size();
    const GrabRowId family = list.AppendJourney(journey);
    Engine().StartGrabbing();
    ASSERT_TRUE(service.WaitForCount("QueryTrainsForGrab", static_cast<int>(perRound)));
    ASSERT_TRUE(
        testing::PollUntil([&] { return list.Row(family)->progress.sightings.size() == 6u; }, 5s));
    Engine().StopGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());

    std::vector<std::string> seen;
    for (const testing::ServiceCall& call : service.CallsOf("QueryTrainsForGrab")) {
        seen.push_back(call.arguments[1] + " " + call.arguments[2] + "-" + call.arguments[3]);
    }
    seen.resize(perRound);
    EXPECT_EQ(seen, (std::vector<std::string>{"2024-05-01 VNP-AOH", "2024-05-01 BXP-SHH",
                                              "2024-05-02 VNP-AOH", "2024-05-02 BXP-SHH",
                                              "2024-05-03 VNP-AOH", "2024-05-03 BXP-SHH"}));
    const JourneyProgress progress = list.Row(family)->progress;
    for (const SeatSighting& sighting : progress.sightings) {
        EXPECT_EQ(sighting.counts, (std::vector<std::string>{"无", "无"})) << sighting.trainCode;
    }
}

// An unpaid order of one journey holds the others: they query on and send no order until the
// order is seen paid (no longer among the unfinished orders) or is gone (cancelled); a
// cancelled journey grabs again at once.
TEST_F(JourneyEngineTest, AnUnpaidOrderHoldsTheOtherJourneyUntilPaidOrGone) {
    struct Case {
        const char* name;
        bool cancel;
    };
    for (const Case c : {Case{"paid", false}, Case{"cancelled", true}}) {
        SCOPED_TRACE(c.name);
        GrabListModel caseList;
        ScriptedGrabService caseService;
        testing::RecordingObserver caseObserver(caseList);
        const GrabJourney first = JourneyOf(MakeRow(RowSpec{}));
        const GrabJourney other = OtherJourney();
        caseService.SetTrains("2024-05-01", "VNP", "AOH",
                              {TrainBetween("G101", "VNP", "AOH", "有")});
        caseService.SetTrains("2024-05-05", "VNP", "AOH", {TrainBetween("G7", "VNP", "AOH")});
        const GrabRowId firstRow = caseList.AppendJourney(first);
        const GrabRowId otherRow = caseList.AppendJourney(other);
        GrabEngine caseEngine(caseList, caseService, caseObserver, pacing);
        caseEngine.StartGrabbing();
        ASSERT_TRUE(caseObserver.WaitForRowStatus(firstRow, "已下单：E123456789"));
        // Seats for the other journey now: it sees them and orders nothing.
        caseService.SetTrains("2024-05-01", "VNP", "AOH", {TrainBetween("G101", "VNP", "AOH")});
        caseService.SetTrains("2024-05-05", "VNP", "AOH", {TrainBetween("G7", "VNP", "AOH", "有")});
        ASSERT_TRUE(
            caseObserver.WaitForRowStatus(otherRow, "待支付：订单 E123456789 付款或取消后继续"));
        UnfinishedOrderList stillUnpaid;
        stillUnpaid.tickets.resize(1);
        stillUnpaid.tickets[0].sequence_no = "E123456789";
        caseEngine.OnUnfinishedOrdersSeen(stillUnpaid);
        const int queries = caseService.CountOf("QueryTrainsForGrab");
        ASSERT_TRUE(caseService.WaitForCount("QueryTrainsForGrab", queries + 4));
        EXPECT_EQ(caseService.CountOf("SubmitOrderRequest"), 1);

        caseService.SetAnswer("QueryOrderWaitTime", testing::Answered("E2"));
        if (c.cancel) {
            const std::size_t before = caseObserver.RowStatuses(firstRow).size();
            ASSERT_TRUE(caseEngine.MarkOrderGone("E123456789", RowStatus::kCancelled));
            // It grabs again at once: its worker shows it grabbing, or held by the other's
            // order should that come first.
            ASSERT_TRUE(testing::PollUntil(
                [&] { return caseObserver.RowStatuses(firstRow).size() >= before + 2; }, 5s));
            const std::vector<std::string> shown = caseObserver.RowStatuses(firstRow);
            EXPECT_EQ(shown[before], "已取消：E123456789");
            EXPECT_TRUE(shown[before + 1] == "抢票中" || shown[before + 1].starts_with("待支付："))
                << shown[before + 1];
        } else {
            caseEngine.OnUnfinishedOrdersSeen({});
        }
        ASSERT_TRUE(caseObserver.WaitForRowStatus(otherRow, "已下单：E2"));
        EXPECT_EQ(caseService.CountOf("SubmitOrderRequest"), 2);
        caseEngine.StopGrabbing();
        ASSERT_TRUE(testing::WaitUntilAllEnded(caseEngine, caseObserver));
        EXPECT_EQ(caseList.State(firstRow)->status,
                  c.cancel ? RowStatus::kStopped : RowStatus::kOrdered);
    }
}

// After a restart the list's ordered journey may still be unpaid: restored from the list, its
// order holds the waiting journey, which shows so and sends no order although it sees seats,
// until the unfinished orders no longer list it.
TEST_F(JourneyEngineTest, AKeptUnpaidOrderHoldsTheOtherJourneyAfterARestart) {
    RowState kept{RowStatus::kOrdered, "E1"};
    kept.ordered = OrderedAlternative{Day("2024-05-01"), "G101", "二等座"};
    const GrabRowId ordered = list.AppendJourney(JourneyOf(MakeRow(RowSpec{})), kept);
    const GrabRowId waiting = list.AppendJourney(OtherJourney());
    service.SetTrains("2024-05-05", "VNP", "AOH", {TrainBetween("G7", "VNP", "AOH", "有")});
    EXPECT_EQ(Engine().RestoreHoldsFromList(), std::vector<std::string>{"E1"});
    EXPECT_EQ(Engine().UnpaidOrderHolding(waiting), "E1");
    EXPECT_EQ(Engine().UnpaidOrderHolding(ordered), std::nullopt);

    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitForRowStatus(waiting, "待支付：订单 E1 付款或取消后继续"));
    UnfinishedOrderList stillUnpaid;
    stillUnpaid.tickets.resize(1);
    stillUnpaid.tickets[0].sequence_no = "E1";
    EXPECT_TRUE(Engine().OnUnfinishedOrdersSeen(stillUnpaid).empty());
    ASSERT_TRUE(WaitForQueries(3));
    EXPECT_EQ(Submits(), 0) << "held: no order sent";
    EXPECT_EQ(Engine().GrabbingRows(), std::vector<GrabRowId>{waiting}) << "the done one rests";

    EXPECT_EQ(Engine().OnUnfinishedOrdersSeen({}), std::vector<std::string>{"E1"});
    ASSERT_TRUE(observer.WaitForRowStatus(waiting, "已下单：E123456789"));
    EXPECT_EQ(Submits(), 1);
    EXPECT_EQ(list.State(ordered), kept);
}

// Cancelled, the journey grabs again at the next start and can order anew.
TEST_F(JourneyEngineTest, ACancelledJourneyGrabsAgainAtTheNextStart) {
    service.SetTrains("2024-05-01", "VNP", "AOH", {TrainBetween("G101", "VNP", "AOH", "有")});
    const GrabRowId row = list.AppendJourney(JourneyOf(MakeRow(RowSpec{})));
    Engine().StartGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());
    ASSERT_EQ(list.State(row)->status, RowStatus::kOrdered);
    ASSERT_TRUE(Engine().MarkOrderGone("E123456789", RowStatus::kCancelled));
    EXPECT_EQ(list.State(row), (RowState{RowStatus::kCancelled, "E123456789"}));
    service.SetAnswer("QueryOrderWaitTime", testing::Answered("E2"));
    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitForRowStatus(row, "已下单：E2"));
    EXPECT_EQ(Submits(), 2);
}

// A date not on sale waits: it is not queried until its opening (the date less the presale
// period less a day, the period counting its first day, at the station's sale hour, China time) on
// the calendar's clock; a journey whose every date waits says when the first opens. A date the
// service refuses as outside the sale period learns the period it names and waits too.
TEST_F(JourneyEngineTest, DatesNotOnSaleWaitForTheirOpeningOnTheCalendarsClock) {
    GrabJourney journey = JourneyOf(MakeRow(RowSpec{}));
    journey.dates = {Day("2024-05-06"), Day("2024-05-07")};
    journey.saleOpening = {15, std::chrono::minutes(8 * 60 + 30)};
    const SaleCalendar::TimePoint opens = ChinaTime(Day("2024-04-22"), 8, 30);
    EXPECT_EQ(SaleOpensAt(Day("2024-05-06"), 15, std::chrono::minutes(8 * 60 + 30)), opens);
    const GrabRowId row = list.AppendJourney(journey);
    Engine().StartGrabbing();
    ASSERT_TRUE(observer.WaitForRowStatus(row, "未开售：4月22日 起售"));
    ASSERT_TRUE(testing::PollUntil(
        [&] {
            const JourneyProgress progress = list.Row(row)->progress;
            return progress.dates.size() == 2 &&
                   progress.dates[0] == AlternativeState{AlternativeStatus::kNotOnSale, opens};
        },
        5s));
    EXPECT_EQ(service.CountOf("QueryTrainsForGrab"), 0);

    // At the opening the first date grabs; the second waits for its own.
    calendar.Set(opens);
    ASSERT_TRUE(observer.WaitForRowStatus(row, "抢票中"));
    ASSERT_TRUE(WaitForQueries(3));
    for (const testing::ServiceCall& call : service.CallsOf("QueryTrainsForGrab")) {
        EXPECT_EQ(call.arguments[1], "2024-05-06");
    }
    EXPECT_EQ(list.Row(row)->progress.dates[1].status, AlternativeStatus::kNotOnSale);
    Engine().StopGrabbing();
    ASSERT_TRUE(WaitUntilAllEnded());

    // Without a set period, the service's refusal names it: the date waits for that opening.
    GrabListModel otherList;
    ScriptedGrabService otherService;
    testing::RecordingObserver otherObserver(otherList);
    DrivenCalendar otherCalendar(ChinaTime(Day("2024-04-20"), 12));
    GrabJourney unknown = JourneyOf(MakeRow(RowSpec{}));
    unknown.dates = {Day("2024-05-06")};
    const GrabRowId waiting = otherList.AppendJourney(unknown);
    otherService.QueueAnswers("QueryTrainsForGrab",
                              {std::unexpected(ServiceError{ServiceErrorKind::kNotOnSale,
                                                            "选择的查询日期不在预售日期范围内",
                                                            TransferFailure::None, 15})});
    GrabEngine otherEngine(otherList, otherService, otherObserver, pacing, nullptr, &otherCalendar);
    otherEngine.StartGrabbing();
    ASSERT_TRUE(otherObserver.WaitForRowStatus(waiting, "未开售：4月22日 起售"));
    EXPECT_EQ(otherService.CountOf("QueryTrainsForGrab"), 1);
    EXPECT_EQ(otherObserver.CountOf<OrderRefused>(), 0) << "not a fault";
    otherCalendar.Set(ChinaTime(Day("2024-04-22"), 0));
    ASSERT_TRUE(otherService.WaitForCount("QueryTrainsForGrab", 2));
    otherEngine.StopGrabbing();
    ASSERT_TRUE(testing::WaitUntilAllEnded(otherEngine, otherObserver));
}

}  // namespace
}  // namespace lunvex
