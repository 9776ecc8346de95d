// Reading a grab-list row into a task, and the seat class rules.
#include <gtest/gtest.h>

#include "GrabRows.h"
#include "ScriptedGrabService.h"
#include "client/SeatClasses.h"
#include "grab/ReadGrabTask.h"

namespace lunvex {
namespace {

using testing::MakeRow;
using testing::RowSpec;

struct SeatOrderCase {
    const char* seatOrder;
    const char* seatCodeList;
};

class SeatCodeListTest : public ::testing::TestWithParam<SeatOrderCase> {};

TEST_P(SeatCodeListTest, KeepsTickOrderAndDropsClassesWithoutCode) {
    RowSpec spec;
    spec.seatOrder = GetParam().seatOrder;
    EXPECT_EQ(ReadGrabTask(MakeRow(spec)).seatCodeList, GetParam().seatCodeList);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeatCodeListTest,
    ::testing::Values(SeatOrderCase{"无座| ,", ""}, SeatOrderCase{"商务座| ,硬座| ,", "9| ,1| ,"},
                      SeatOrderCase{"硬卧| ,二等座| ,无座| ,", "3| ,O| ,"},
                      SeatOrderCase{"一等座| ,软卧| ,软座| ,", "M| ,4| ,2| ,"},
                      SeatOrderCase{"高级动卧|x,动卧|,高级软卧| ,", "A|x,5|,6| ,"},
                      SeatOrderCase{"", ""}, SeatOrderCase{",,二等座| ,", "O| ,"},
                      SeatOrderCase{"二等| ,二等座座| ,", ""}));

TEST(ReadGrabTaskTest, FillsRowFieldsByMarkers) {
    RowSpec spec;
    spec.train = "K1234";
    spec.from = "北京南|VNP";
    spec.to = "上海|虹桥|AOH";
    spec.date = "2024-05-01";
    spec.passenger = "李四(学生[3])";
    spec.ticketType = "学生票(3)";
    spec.identity = "护照[B](E12345678901234567890123456789)";
    const GrabTask task = ReadGrabTask(MakeRow(spec));

    EXPECT_EQ(task.trainCode, "K1234");
    EXPECT_EQ(task.fromStationName, "北京南");
    EXPECT_EQ(task.fromStationCode, "VNP");
    EXPECT_EQ(task.toStationName, "上海");
    EXPECT_EQ(task.toStationCode, "AOH");
    EXPECT_EQ(task.travelDate, "2024-05-01");
    EXPECT_EQ(task.passengerName, "李四");
    EXPECT_EQ(task.passengerType, "3");
    EXPECT_EQ(task.ticketType, "3");
    EXPECT_EQ(task.idTypeCode, "B");
    EXPECT_EQ(task.idNo, "E12345678901234567890123456789");
}

TEST(ReadGrabTaskTest, StationCellWithoutBarGivesEmptyNameAndCode) {
    RowSpec spec;
    spec.from = "北京南";
    const GrabTask task = ReadGrabTask(MakeRow(spec));
    EXPECT_EQ(task.fromStationName, "");
    EXPECT_EQ(task.fromStationCode, "");
}

TEST(ReadGrabTaskTest, ReadsTheModelsRowOrNothing) {
    GrabListModel list;
    RowSpec first;
    RowSpec second;
    second.train = "D2";
    list.AppendRow(MakeRow(first));
    list.AppendRow(MakeRow(second));

    ASSERT_TRUE(ReadGrabTask(list, 1).has_value());
    EXPECT_EQ(ReadGrabTask(list, 1)->trainCode, "D2");
    EXPECT_FALSE(ReadGrabTask(list, 2).has_value());
    EXPECT_FALSE(ReadGrabTask(list, -1).has_value());
}

TEST(SeatClassTableTest, MapsWholeClassNamesToCodes) {
    const std::vector<std::pair<std::string, std::string>> known{
        {"商务座", "9"}, {"高级动卧", "A"}, {"动卧", "5"}, {"高级软卧", "6"}, {"一等座", "M"},
        {"二等座", "O"}, {"软卧", "4"},     {"硬卧", "3"}, {"软座", "2"},     {"硬座", "1"}};
    for (const auto& [name, code] : known) {
        EXPECT_EQ(SeatClassTable(name), code) << name;
    }
    for (const char* unknown : {"无座", "二等", "一等座 ", "", "其他"}) {
        EXPECT_FALSE(SeatClassTable(unknown).has_value()) << unknown;
    }
}

TEST(SeatAvailabilityTest, EachCodeIsJudgedByItsOwnCount) {
    const std::vector<std::pair<std::string, std::string TrainRecord::*>> fields{
        {"9", &TrainRecord::businessCount},    {"A", &TrainRecord::softSeatCount},
        {"5", &TrainRecord::softSleeperCount}, {"6", &TrainRecord::premiumSoftSleeperCount},
        {"M", &TrainRecord::firstClassCount},  {"O", &TrainRecord::secondClassCount},
        {"4", &TrainRecord::softSleeperCount}, {"3", &TrainRecord::hardSleeperCount},
        {"2", &TrainRecord::softSeatCount},    {"1", &TrainRecord::hardSeatCount}};
    for (const auto& [code, field] : fields) {
        TrainRecord train = testing::SoldOutTrain();
        EXPECT_EQ(IsSeatClassAvailable(train, code), false) << code;
        train.*field = "有";
        EXPECT_EQ(IsSeatClassAvailable(train, code), true) << code;
    }
}

TEST(SeatAvailabilityTest, OnlyDashesAndNoneMeanSoldOut) {
    const std::vector<std::pair<std::string, bool>> counts{
        {"有", true}, {"12", true}, {"", true}, {"0", true}, {"无", false}, {"--", false}};
    for (const auto& [count, available] : counts) {
        TrainRecord train;
        train.secondClassCount = count;
        EXPECT_EQ(IsSeatClassAvailable(train, "O"), available) << count;
    }
}

TEST(SeatAvailabilityTest, UnknownCodeHasNoAnswer) {
    for (const char* code : {"W", "P", "", "o", "OO"}) {
        EXPECT_FALSE(IsSeatClassAvailable(TrainRecord{}, code).has_value()) << code;
    }
}

}  // namespace
}  // namespace lunvex
