// Grab requests: reading an older list's row, drawing the cells, and the seat class rules.
#include <gtest/gtest.h>

#include "GrabRows.h"
#include "ScriptedGrabService.h"
#include "client/SeatClasses.h"
#include "grab/ReadGrabTask.h"
#include "support/TestDate.h"

namespace lunvex {
namespace {

using testing::MakeRow;
using testing::RowSpec;

// A row as an older list kept it, cell by cell; read by the old-file reader alone.
struct OldCells {
    std::string train = "G101";
    std::string from = "北京南|VNP";
    std::string to = "上海虹桥|AOH";
    std::string date = "2024-05-01";
    std::string passenger = "张三(成人[1])";
    std::string ticketType = "成人票(1)";
    std::string identity = "二代身份证[1](110101199001011234)";
    std::string seatOrder = "二等座| ,";
};

GrabRequest ReadOld(const OldCells& c) {
    return ReadGrabTask({c.train, c.from, c.to, c.date, c.passenger, c.ticketType, c.identity,
                         c.seatOrder, ""})
        .value();
}

struct SeatOrderCase {
    const char* name;
    const char* seatOrder;
    std::vector<SeatWish> seats;
};

class SeatOrderCellTest : public ::testing::TestWithParam<SeatOrderCase> {};

// An older list's seat order cell: every piece's class and choice, in tick order; a class
// without a seat type code is kept (the list shows it) and never grabbed.
TEST_P(SeatOrderCellTest, KeepsTickOrderAndEveryClass) {
    OldCells cells;
    cells.seatOrder = GetParam().seatOrder;
    EXPECT_EQ(ReadOld(cells).seats, GetParam().seats);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeatOrderCellTest,
    ::testing::Values(
        SeatOrderCase{"OneClass", "无座| ,", {{"无座", ""}}},
        SeatOrderCase{"TwoClassesInTickOrder", "商务座| ,硬座| ,", {{"商务座", ""}, {"硬座", ""}}},
        SeatOrderCase{"ASeatLetterStaysWithItsClass",
                      "硬卧| ,二等座|1D,无座| ,",
                      {{"硬卧", ""}, {"二等座", "1D"}, {"无座", ""}}},
        SeatOrderCase{
            "ClassesWithoutACodeAreKept", "高级动卧|x,动卧|,", {{"高级动卧", "x"}, {"动卧", ""}}},
        SeatOrderCase{"AnEmptyCellWishesNothing", "", {}},
        SeatOrderCase{"EmptyPiecesAreSkipped", ",,二等座| ,", {{"二等座", ""}}}),
    [](const auto& seatOrder) { return std::string(seatOrder.param.name); });

TEST(ReadGrabTaskTest, FillsRowFieldsByMarkers) {
    OldCells spec;
    spec.train = "K1234";
    spec.from = "北京南|VNP";
    spec.to = "上海|虹桥|AOH";
    spec.date = "2024-05-01";
    spec.passenger = "李四(学生[3])";
    spec.ticketType = "学生票(3)";
    spec.identity = "护照[B](E12345678901234567890123456789)";
    const GrabRequest request = ReadOld(spec);

    EXPECT_EQ(request.trainCode, "K1234");
    EXPECT_EQ(request.from, (Station{"北京南", "VNP"}));
    EXPECT_EQ(request.to, (Station{"上海", "AOH"}));
    EXPECT_EQ(request.travelDate, testing::TestDate("2024-05-01"));
    EXPECT_EQ(request.passenger.passenger_name, "李四");
    EXPECT_EQ(request.passenger.passenger_type_name, "学生");
    EXPECT_EQ(request.passenger.passenger_type, "3");
    EXPECT_EQ(request.ticketType, TicketType::kStudent);
    EXPECT_TRUE(request.IsStudent());
    EXPECT_EQ(request.passenger.passenger_id_type_name, "护照");
    EXPECT_EQ(request.passenger.passenger_id_type_code, "B");
    EXPECT_EQ(request.passenger.passenger_id_no, "E12345678901234567890123456789");
}

// The cells are drawn from a request and its state: the document number shows masked while the
// request keeps it whole, and the seat wishes read as a list.
TEST(GrabRowCellsTest, CellsAreDrawnFromTheRequestAndItsState) {
    RowSpec spec = testing::ForAccountPassenger(RowSpec{}, 1);
    spec.seats = {{"硬卧", ""}, {"二等座", "1B"}, {"一等座", ""}};
    const GrabRequest request = MakeRow(spec);
    const GrabRow cells = GrabRowCells(request, {RowStatus::kOrdered, "E123456789"});
    const GrabRow expected{"G101",
                           "北京南",
                           "上海虹桥",
                           "2024-05-01",
                           "李四(学生[3])",
                           "成人票(1)",
                           "1101**********2345",
                           "硬卧 → 二等座(1B) → 一等座",
                           "已下单：E123456789"};
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(request.passenger.passenger_id_no, "110101200501012345");
}

TEST(GrabRowCellsTest, SeatOrderReadsAsAList) {
    const std::vector<std::pair<std::vector<SeatWish>, std::string>> cases{
        {{}, ""},
        {{{"无座", ""}}, "无座"},
        {{{"二等座", "1B"}, {"一等座", ""}}, "二等座(1B) → 一等座"},
        {{{"硬卧", "", Berth::kLower}, {"硬座", ""}, {"无座", ""}}, "硬卧(下铺) → 硬座 → 无座"},
    };
    for (const auto& [seats, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SeatOrderText(seats), text);
    }
}

TEST(ReadGrabTaskTest, StationCellWithoutBarGivesEmptyNameAndCode) {
    OldCells spec;
    spec.from = "北京南";
    const GrabRequest request = ReadOld(spec);
    EXPECT_EQ(request.from, Station{});
}

TEST(GrabListModelTest, GivesTheRowsJourneyOrNothing) {
    GrabListModel list;
    RowSpec first;
    RowSpec second;
    second.train = "D2";
    const GrabRowId firstId = list.AppendRow(MakeRow(first));
    const GrabRowId secondId = list.AppendRow(MakeRow(second));

    EXPECT_NE(firstId, secondId);
    ASSERT_TRUE(list.Journey(secondId).has_value());
    EXPECT_EQ(list.Journey(secondId)->trains.at(0).trainCode, "D2");
    EXPECT_FALSE(list.Journey(GrabRowId{}).has_value());
    ASSERT_TRUE(list.RemoveRow(firstId));
    EXPECT_FALSE(list.Journey(firstId).has_value());
    EXPECT_EQ(list.Journey(secondId)->trains.at(0).trainCode, "D2") << "a removal moves no id";
    // An id is never given again.
    EXPECT_GT(list.AppendRow(MakeRow(first)), secondId);
}

TEST(SeatClassTableTest, MapsWholeClassNamesToCodes) {
    const std::vector<std::pair<std::string, std::string>> known{
        {"商务座", "9"}, {"高级动卧", "A"}, {"动卧", "5"}, {"高级软卧", "6"}, {"一等座", "M"},
        {"二等座", "O"}, {"软卧", "4"},     {"硬卧", "3"}, {"软座", "2"},     {"硬座", "1"}};
    for (const auto& [name, code] : known) {
        EXPECT_EQ(SeatClassTable(name), code) << name;
    }
    // No trimming and no prefix match: "二等" and "一等座 " with its trailing space are as unknown as
    // 无座, which has no code.
    for (const char* unknown : {"无座", "二等", "一等座 ", "", "其他"}) {
        EXPECT_FALSE(SeatClassTable(unknown).has_value()) << unknown;
    }
}

TEST(SeatAvailabilityTest, EachCodeIsJudgedByItsOwnCount) {
    // Some codes share a field: A and 2 both read softSeatCount, 5 and 4 both read
    // softSleeperCount. A change to how either field is filled therefore moves two classes.
    const std::vector<std::pair<std::string, std::string TrainRecord::*>> fields{
        {"9", &TrainRecord::businessCount},    {"A", &TrainRecord::softSeatCount},
        {"5", &TrainRecord::softSleeperCount}, {"6", &TrainRecord::premiumSoftSleeperCount},
        {"M", &TrainRecord::firstClassCount},  {"O", &TrainRecord::secondClassCount},
        {"4", &TrainRecord::softSleeperCount}, {"3", &TrainRecord::hardSleeperCount},
        {"2", &TrainRecord::softSeatCount},    {"1", &TrainRecord::hardSeatCount}};
    for (const auto& [code, field] : fields) {
        // A new record each round, so the 有 set for one code cannot make a later one look
        // available.
        TrainRecord train = testing::SoldOutTrain();
        // The answer is an optional, and an empty one does not equal false, so this also fails
        // when the code is not known.
        EXPECT_EQ(IsSeatClassAvailable(train, code), false) << code;
        train.*field = "有";
        EXPECT_EQ(IsSeatClassAvailable(train, code), true) << code;
    }
}

TEST(SeatAvailabilityTest, OnlyDashesAndNoneMeanSoldOut) {
    // Anything but 无 and "--" counts as available, even "0" and an empty count.
    const std::vector<std::pair<std::string, bool>> counts{
        {"有", true}, {"12", true}, {"", true}, {"0", true}, {"无", false}, {"--", false}};
    for (const auto& [count, available] : counts) {
        TrainRecord train;
        train.secondClassCount = count;
        EXPECT_EQ(IsSeatClassAvailable(train, "O"), available) << count;
    }
}

TEST(SeatAvailabilityTest, UnknownCodeHasNoAnswer) {
    // An empty optional keeps an unknown code apart from a sold-out class. Codes match whole and
    // by case: "o" and "OO" are unknown although "O" is 二等座.
    for (const char* code : {"W", "P", "", "o", "OO"}) {
        EXPECT_FALSE(IsSeatClassAvailable(TrainRecord{}, code).has_value()) << code;
    }
}

}  // namespace
}  // namespace lunvex
