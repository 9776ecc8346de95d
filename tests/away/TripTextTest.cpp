// The ordered trip as messages name it, from a journey's alternative and from a concluded
// order alike.
#include <gtest/gtest.h>

#include "away/TripText.h"
#include "support/CaseName.h"

namespace lunvex {
namespace {

TravelDate Jan(unsigned day) {
    return TravelDate{std::chrono::year(2027), std::chrono::January, std::chrono::day(day)};
}

JourneyTraveller Traveller(const std::string& name, std::optional<Berth> berth = {}) {
    JourneyTraveller traveller;
    traveller.passenger.passenger_name = name;
    traveller.berth = berth;
    return traveller;
}

const JourneyTrain kG101{"G101", {{"北京南", "VNP"}, {"上海虹桥", "AOH"}}, "07:00"};
const JourneyTrain kZ281{"Z281", {{"北京西", "BXP"}, {"上海", "SHH"}}, "19:40"};

struct TripCase {
    std::string name;
    std::vector<JourneyTraveller> travellers;
    JourneyAlternative alternative;
    std::string seatClass;
    std::string text;
};

class TripTextTest : public ::testing::TestWithParam<TripCase> {};

TEST_P(TripTextTest, NamesTheJourneyAndTheAlternativeOrdered) {
    GrabJourney journey;
    journey.travellers = GetParam().travellers;
    EXPECT_EQ(TripText(journey, GetParam().alternative, GetParam().seatClass), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Trips, TripTextTest,
    ::testing::Values(TripCase{"a party in second class",
                               {Traveller("张三"), Traveller("李四")},
                               {Jan(28), kG101},
                               "二等座",
                               "张三、李四：1月28日 G101 北京南→上海虹桥 二等座"},
                      TripCase{"a berth wished by one of two",
                               {Traveller("张三", Berth::kLower), Traveller("李四")},
                               {Jan(29), kZ281},
                               "硬卧",
                               "张三、李四：1月29日 Z281 北京西→上海 硬卧(下铺)"},
                      TripCase{"each berth once, in the travellers' order",
                               {Traveller("张三", Berth::kLower), Traveller("李四", Berth::kUpper),
                                Traveller("王五", Berth::kLower)},
                               {Jan(29), kZ281},
                               "硬卧",
                               "张三、李四、王五：1月29日 Z281 北京西→上海 硬卧(下铺、上铺)"},
                      TripCase{"berths wished for a sleeper that takes no wish",
                               {Traveller("张三", Berth::kLower)},
                               {Jan(29), kZ281},
                               "软卧",
                               "张三：1月29日 Z281 北京西→上海 软卧"},
                      TripCase{"berths wished but seats ordered",
                               {Traveller("张三", Berth::kLower)},
                               {Jan(29), kZ281},
                               "二等座",
                               "张三：1月29日 Z281 北京西→上海 二等座"},
                      TripCase{"no class known",
                               {Traveller("张三")},
                               {Jan(27), kG101},
                               "",
                               "张三：1月27日 G101 北京南→上海虹桥"}),
    testing::NameOfCase{});

TEST(TripText, AnOrdersNoticeReadsAsItsAlternative) {
    GrabJourney journey;
    journey.travellers = {Traveller("张三", Berth::kLower), Traveller("李四")};
    OrderNotice notice;
    notice.passengerNames = {"张三", "李四"};
    notice.trainCode = "Z281";
    notice.seatClass = "硬卧";
    notice.berths = {Berth::kLower};
    notice.travelDate = Jan(29);
    notice.fromStationName = "北京西";
    notice.toStationName = "上海";
    EXPECT_EQ(TripText(notice), TripText(journey, {Jan(29), kZ281}, "硬卧"));
    EXPECT_EQ(TripText(notice), "张三、李四：1月29日 Z281 北京西→上海 硬卧(下铺)");
}

TEST(TripText, SaysHowManyJourneysWaitForThePayment) {
    EXPECT_EQ(JourneysWaitingText(0), "");
    EXPECT_EQ(JourneysWaitingText(2), "另有 2 个行程待此订单付款或取消后继续下单");
}

}  // namespace
}  // namespace lunvex
