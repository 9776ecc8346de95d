// Seating an order as the service does: one coach for the whole party, side by side in one row
// where a row has room, the asked letters in one row, the next coach when a coach is too full.
#include <gtest/gtest.h>

#include <set>

#include "sim/service/SeatPlan.h"

namespace lunvex::sim {
namespace {

const std::string kTrain = "2026-12-18|G101";

struct SeatingCase {
    const char* what;
    const char* seatType;
    std::size_t party;
    const char* chooseSeats;
    int fullCoaches;                   // coaches 1..n taken but for `freeSeats`
    std::vector<SeatPlace> freeSeats;  // {coach, row, letter index}
    std::vector<std::string> expected;
};

std::string Where(std::string_view seatType, const SeatPlace& place) {
    return SeatPlan::CoachName(place) + "车" + SeatPlan::SeatName(seatType, place);
}

void FillCoaches(SeatPlan& plan, const SeatingCase& c) {
    const int width = SeatPlan::PlacesPerRow(c.seatType);
    for (int coach = 1; coach <= c.fullCoaches; ++coach) {
        for (int row = 1; row <= SeatPlan::kRows; ++row) {
            for (int place = 0; place < width; ++place) {
                const SeatPlace seat{coach, row, place};
                if (std::find(c.freeSeats.begin(), c.freeSeats.end(), seat) == c.freeSeats.end()) {
                    plan.Occupy(kTrain, c.seatType, seat);
                }
            }
        }
    }
}

TEST(SeatPlan, APartySitsTogether) {
    // 二等座 rows are A B C D F (indexes 0-4); 一等座 rows A C D F (0-3).
    const std::vector<SeatingCase> cases = {
        {"one alone", "O", 1, "", 0, {}, {"01车001A号"}},
        {"two side by side", "O", 2, "", 0, {}, {"01车001A号", "01车001B号"}},
        {"three asked 1D: D, F and A of one row",
         "O",
         3,
         "1D1F1A",
         0,
         {},
         {"01车001D号", "01车001F号", "01车001A号"}},
        {"two asked 1D", "O", 2, "1D1F", 0, {}, {"01车001D号", "01车001F号"}},
        {"three beside D, in the order asked",
         "O",
         3,
         "1D1F1C",
         0,
         {},
         {"01车001D号", "01车001F号", "01车001C号"}},
        {"asked letters taken in row 1: one row where all three are free",
         "O",
         3,
         "1D1F1C",
         1,
         {{1, 2, 2}, {1, 2, 3}, {1, 3, 2}, {1, 3, 3}, {1, 3, 4}},
         {"01车003D号", "01车003F号", "01车003C号"}},
        {"four fill a first-class row",
         "M",
         4,
         "",
         0,
         {},
         {"01车001A号", "01车001C号", "01车001D号", "01车001F号"}},
        {"five in first class run on into the next row",
         "M",
         5,
         "",
         0,
         {},
         {"01车001A号", "01车001C号", "01车001D号", "01车001F号", "01车002A号"}},
        {"five in second class fill one row",
         "O",
         5,
         "1A1B1C1D1F",
         0,
         {},
         {"01车001A号", "01车001B号", "01车001C号", "01车001D号", "01车001F号"}},
        {"the one free row of a nearly full coach",
         "O",
         3,
         "",
         1,
         {{1, 7, 1}, {1, 7, 2}, {1, 7, 3}},
         {"01车007B号", "01车007C号", "01车007D号"}},
        {"seats apart in a nearly full coach: the next coach",
         "O",
         3,
         "",
         1,
         {{1, 1, 0}, {1, 1, 2}, {1, 5, 1}},
         {"02车001A号", "02车001B号", "02车001C号"}},
        {"a run across rows does not beat a row in the next coach",
         "O",
         3,
         "",
         1,
         {{1, 3, 3}, {1, 3, 4}, {1, 4, 0}},
         {"02车001A号", "02车001B号", "02车001C号"}},
        {"asked letters taken in coach 1: the next coach with them in one row",
         "O",
         2,
         "1D1F",
         1,
         {{1, 2, 3}, {1, 3, 4}},
         {"02车001D号", "02车001F号"}},
        {"asked letters free further back in the coach",
         "M",
         4,
         "1A1C1D1F",
         1,
         {{1, 9, 0}, {1, 9, 1}, {1, 9, 2}, {1, 9, 3}},
         {"01车009A号", "01车009C号", "01车009D号", "01车009F号"}},
        {"two asked rows",
         "M",
         3,
         "1D1F2A",
         1,
         {{1, 4, 2}, {1, 4, 3}, {1, 5, 0}, {1, 6, 0}},
         {"01车004D号", "01车004F号", "01车005A号"}},
        {"a sleeper compartment",
         "3",
         3,
         "",
         0,
         {},
         {"01车001号上铺", "01车001号中铺", "01车001号下铺"}},
        {"every coach full but two seats apart: apart is all there is",
         "O",
         2,
         "",
         SeatPlan::kCoaches,
         {{4, 2, 1}, {9, 20, 4}},
         {"04车002B号", "09车020F号"}},
    };
    for (const SeatingCase& c : cases) {
        SeatPlan plan;
        FillCoaches(plan, c);
        std::vector<std::string> seats;
        for (const SeatPlace& place : plan.Take(kTrain, c.seatType, c.party, c.chooseSeats)) {
            seats.push_back(Where(c.seatType, place));
        }
        EXPECT_EQ(seats, c.expected) << c.what;
    }
}

// Orders one after another never share a seat, and every party of one to five stays in one
// coach and, while the coach has such a row, in one row.
TEST(SeatPlan, OrdersFillCoachesWithoutSharingOrSplitting) {
    SeatPlan plan;
    std::set<std::string> taken;
    for (int order = 0; order < 300; ++order) {
        const std::size_t party = 1 + static_cast<std::size_t>(order % 5);
        const std::vector<SeatPlace> places = plan.Take(kTrain, "O", party, "");
        ASSERT_EQ(places.size(), party) << order;
        for (const SeatPlace& place : places) {
            EXPECT_EQ(place.coach, places.front().coach) << order;
            EXPECT_EQ(place.row, places.front().row) << order;
            EXPECT_TRUE(taken.insert(Where("O", place)).second) << Where("O", place);
        }
    }
}

TEST(SeatPlan, GivenBackSeatsAreSoldAgain) {
    SeatPlan plan;
    const std::vector<SeatPlace> first = plan.Take(kTrain, "O", 3, "");
    ASSERT_EQ(plan.Take(kTrain, "O", 2, "").front(), (SeatPlace{1, 1, 3}));
    plan.Give(kTrain, "O", first);
    EXPECT_EQ(plan.Take(kTrain, "O", 3, "1A1B1C"), first);
    // Another class of the same train, and another train, have seats of their own.
    EXPECT_EQ(plan.Take(kTrain, "M", 1, "").front(), (SeatPlace{1, 1, 0}));
    EXPECT_EQ(plan.Take("2026-12-18|G103", "O", 1, "").front(), (SeatPlace{1, 1, 0}));
}

}  // namespace
}  // namespace lunvex::sim

namespace lunvex::sim {
namespace {

TEST(SeatPlan, AWishedBerthIsGivenWhileOneIsFree) {
    SeatPlan plan;
    const BerthWish lower{0, 0, 1};
    EXPECT_EQ(SeatPlan::ReadBerthWish("001"), lower);
    EXPECT_EQ(SeatPlan::ReadBerthWish("000"), BerthWish{});
    EXPECT_EQ(SeatPlan::ReadBerthWish("01"), std::nullopt);
    EXPECT_EQ(SeatPlan::ReadBerthWish("0a1"), std::nullopt);
    EXPECT_FALSE(plan.HasBerths(kTrain, "O", lower)) << "a seat class has no berths";

    // Every lower berth taken but the last compartment's: that one is given, then none is left.
    for (int coach = 1; coach <= SeatPlan::kCoaches; ++coach) {
        for (int row = 1; row <= SeatPlan::kRows; ++row) {
            if (coach != SeatPlan::kCoaches || row != SeatPlan::kRows) {
                plan.Occupy(kTrain, "3", SeatPlace{coach, row, 2});
            }
        }
    }
    ASSERT_TRUE(plan.HasBerths(kTrain, "3", lower));
    const std::vector<SeatPlace> given = plan.Take(kTrain, "3", 1, "", lower);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(Where("3", given[0]), "16车020号下铺");
    EXPECT_FALSE(plan.HasBerths(kTrain, "3", lower));
    EXPECT_TRUE(plan.HasBerths(kTrain, "3", BerthWish{2, 0, 0})) << "upper berths are all free";
    const std::vector<SeatPlace> uppers = plan.Take(kTrain, "3", 2, "", BerthWish{2, 0, 0});
    ASSERT_EQ(uppers.size(), 2u);
    EXPECT_EQ(Where("3", uppers[0]), "01车001号上铺");
    EXPECT_EQ(Where("3", uppers[1]), "01车002号上铺");
}

// A wish for fewer berths than passengers: the wished berths first, the others the first free
// places.
TEST(SeatPlan, TheOthersOfAPartyWithAWishGetTheFirstFreeBerths) {
    SeatPlan plan;
    const std::vector<SeatPlace> given = plan.Take(kTrain, "3", 3, "", BerthWish{0, 0, 1});
    ASSERT_EQ(given.size(), 3u);
    EXPECT_EQ(Where("3", given[0]), "01车001号下铺");
    EXPECT_EQ(Where("3", given[1]), "01车001号上铺");
    EXPECT_EQ(Where("3", given[2]), "01车001号中铺");
}

}  // namespace
}  // namespace lunvex::sim
