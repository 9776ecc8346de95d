#include "sim/service/SeatPlan.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "sim/service/SeatClasses.h"

namespace lunvex::sim {
namespace {

constexpr std::string_view kSleeperCodes = "3456A";
constexpr std::array<const char*, 3> kBerths = {"上铺", "中铺", "下铺"};
constexpr std::string_view kSeatLetters = "ABCDF";

bool IsSleeper(std::string_view seatType) {
    // The length test matters because find would also accept an empty text or a run such as "34".
    return seatType.size() == 1 && kSleeperCodes.find(seatType) != std::string_view::npos;
}

// Coach and row count from 1, the place from 0. With five places per row, coach 2, row 3, place 1
// gives (20 + 3 - 1) * 5 + 1 = 111. The result is a valid index only while all three are in range.
std::size_t Index(int placesPerRow, const SeatPlace& place) {
    return static_cast<std::size_t>(
        ((place.coach - 1) * SeatPlan::kRows + place.row - 1) * placesPerRow + place.place);
}

// Every place of the train in seat order: coach by coach, row by row, letter by letter.
template <typename Visit>
bool ForEachPlace(int placesPerRow, Visit visit) {
    for (int coach = 1; coach <= SeatPlan::kCoaches; ++coach) {
        for (int row = 1; row <= SeatPlan::kRows; ++row) {
            for (int place = 0; place < placesPerRow; ++place) {
                // A visitor returns true to end the walk. The order is that of Index, so
                // neighbours in the walk are neighbours in the flags.
                if (visit(SeatPlace{coach, row, place})) {
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

std::string_view SeatPlan::RowLetters(std::string_view seatType) {
    if (IsSleeper(seatType)) {
        return {};
    }
    const std::string_view letters = SeatLettersOf(seatType);
    // Classes that offer no choice of letters still need them for seat names, so they fall back to
    // the five common ones.
    return letters.empty() ? kSeatLetters : letters;
}

int SeatPlan::PlacesPerRow(std::string_view seatType) {
    return IsSleeper(seatType) ? static_cast<int>(kBerths.size())
                               : static_cast<int>(RowLetters(seatType).size());
}

std::string SeatPlan::CoachName(const SeatPlace& place) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", place.coach);
    return text;
}

std::string SeatPlan::SeatName(std::string_view seatType, const SeatPlace& place) {
    char text[32];
    if (IsSleeper(seatType)) {
        std::snprintf(text, sizeof text, "%03d号", place.row);
        // The berth index selects the name, 0 for the upper and 2 for the lower, so it must come
        // from a plan with three places per row.
        return text + std::string(kBerths[static_cast<std::size_t>(place.place)]);
    }
    std::snprintf(text, sizeof text, "%03d%c号", place.row,
                  RowLetters(seatType)[static_cast<std::size_t>(place.place)]);
    return text;
}

bool SeatPlan::Taken::IsFree(const SeatPlace& place) const {
    return !seats[Index(placesPerRow, place)];
}

void SeatPlan::Taken::Set(const SeatPlace& place, bool taken) {
    seats[Index(placesPerRow, place)] = taken;
}

SeatPlan::Taken& SeatPlan::TakenOf(const std::string& train, std::string_view seatType) {
    Taken& taken = taken_[train + "|" + std::string(seatType)];
    // A new entry has no flags yet, so it is sized here with everything free: 16 * 20 * 5 = 1600
    // for a five-seat row, 960 for a sleeper. The row width is stored with it because Index needs
    // the same one each time.
    if (taken.seats.empty()) {
        taken.placesPerRow = PlacesPerRow(seatType);
        taken.seats.assign(static_cast<std::size_t>(kCoaches * kRows * taken.placesPerRow), false);
    }
    return taken;
}

std::optional<BerthWish> SeatPlan::ReadBerthWish(std::string_view seatDetailType) {
    if (seatDetailType.size() != kBerths.size()) {
        return std::nullopt;
    }
    BerthWish wish{};
    for (std::size_t i = 0; i < wish.size(); ++i) {
        const char digit = seatDetailType[i];
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        wish[i] = digit - '0';
    }
    return wish;
}

void SeatPlan::AddFreePlaces(const Taken& taken, std::size_t count,
                             std::vector<SeatPlace>& places) {
    ForEachPlace(taken.placesPerRow, [&](const SeatPlace& place) {
        if (places.size() < count && taken.IsFree(place) &&
            std::find(places.begin(), places.end(), place) == places.end()) {
            places.push_back(place);
        }
        return places.size() >= count;
    });
}

std::vector<SeatPlace> SeatPlan::WishedBerths(const Taken& taken, const BerthWish& wish) {
    std::vector<SeatPlace> places;
    for (int berth = 0; berth < static_cast<int>(wish.size()); ++berth) {
        int wanted = wish[static_cast<std::size_t>(berth)];
        ForEachPlace(taken.placesPerRow, [&](const SeatPlace& place) {
            if (wanted > 0 && place.place == berth && taken.IsFree(place)) {
                places.push_back(place);
                --wanted;
            }
            return wanted == 0;
        });
    }
    return places;
}

bool SeatPlan::HasBerths(const std::string& train, std::string_view seatType,
                         const BerthWish& wish) {
    if (!IsSleeper(seatType)) {
        return false;
    }
    const int asked = wish[0] + wish[1] + wish[2];
    return static_cast<int>(WishedBerths(TakenOf(train, seatType), wish).size()) == asked;
}

std::vector<SeatPlace> SeatPlan::Take(const std::string& train, std::string_view seatType,
                                      std::size_t count, std::string_view chooseSeats,
                                      const BerthWish& berths) {
    Taken& taken = TakenOf(train, seatType);
    std::vector<SeatPlace> places;
    if (AsksBerths(berths) && IsSleeper(seatType)) {
        places = WishedBerths(taken, berths);
        AddFreePlaces(taken, count, places);
    } else if (!chooseSeats.empty()) {
        places = AskedSeats(taken, RowLetters(seatType), chooseSeats);
    }
    if (places.size() != count) {
        places = SideBySide(taken, count);
    }
    if (places.empty()) {
        places = OneAfterAnother(taken, count, true);
    }
    if (places.empty()) {
        places = OneAfterAnother(taken, count, false);
    }
    for (const SeatPlace& place : places) {
        taken.Set(place, true);
    }
    return places;
}

void SeatPlan::Give(const std::string& train, std::string_view seatType,
                    const std::vector<SeatPlace>& places) {
    Taken& taken = TakenOf(train, seatType);
    for (const SeatPlace& place : places) {
        taken.Set(place, false);
    }
}

void SeatPlan::Occupy(const std::string& train, std::string_view seatType, const SeatPlace& place) {
    TakenOf(train, seatType).Set(place, true);
}

// The asked letters, a row digit each ("1" the party's first row, "2" the row behind it), in
// the first coach and row where all of them are free; none when no row has them.
std::vector<SeatPlace> SeatPlan::AskedSeats(const Taken& taken, std::string_view letters,
                                            std::string_view chooseSeats) {
    std::vector<SeatPlace> asked;
    int lastRow = 1;
    for (std::size_t i = 0; i + 1 < chooseSeats.size(); i += 2) {
        const std::size_t letter = letters.find(chooseSeats[i + 1]);
        const int row = chooseSeats[i] - '0';
        // In a sleeper `letters` is empty, so any choice ends here and Take goes on without it.
        if (letter == std::string_view::npos || row < 1 || row > kRows) {
            return {};
        }
        // Coach 0 is a placeholder, and the row is relative to the party. "1D1F" in a row of
        // "ABCDF" becomes places 3 and 4 of relative row 1.
        asked.push_back({0, row, static_cast<int>(letter)});
        lastRow = std::max(lastRow, row);
    }
    for (int coach = 1; coach <= kCoaches; ++coach) {
        // The bound keeps the party's last row inside the coach: for "1A2A" lastRow is 2, so
        // firstRow runs from 1 to 19.
        for (int firstRow = 1; firstRow + lastRow - 1 <= kRows; ++firstRow) {
            std::vector<SeatPlace> places;
            for (const SeatPlace& seat : asked) {
                const SeatPlace place{coach, firstRow + seat.row - 1, seat.place};
                if (!taken.IsFree(place)) {
                    break;
                }
                places.push_back(place);
            }
            // A taken seat ends the inner loop early, so equal sizes mean that every asked seat
            // was free.
            if (places.size() == asked.size()) {
                return places;
            }
        }
    }
    return {};
}

// `count` free places next to each other: in one row when a row can hold them all, otherwise
// one after another in seat order within one coach; the first coach that has them.
std::vector<SeatPlace> SeatPlan::SideBySide(const Taken& taken, std::size_t count) {
    const int width = static_cast<int>(count);
    std::vector<SeatPlace> places;
    if (width <= taken.placesPerRow) {
        ForEachPlace(taken.placesPerRow, [&](const SeatPlace& start) {
            // A group may not run over the end of its row: three places in a row of five can start
            // at 0, 1 or 2.
            if (start.place + width > taken.placesPerRow) {
                return false;
            }
            places.clear();
            for (int k = 0; k < width; ++k) {
                const SeatPlace place{start.coach, start.row, start.place + k};
                if (!taken.IsFree(place)) {
                    return false;
                }
                places.push_back(place);
            }
            return true;
        });
        // The walk may end with places left from a failed start, but those are fewer than `count`,
        // so the size shows whether it succeeded.
        if (places.size() == count) {
            return places;
        }
    }
    // This pass also serves small groups that no single row could hold. Two passengers may then
    // get the last seat of one row and the first of the next, which are adjacent in seat order
    // though not side by side.
    places.clear();
    ForEachPlace(taken.placesPerRow, [&](const SeatPlace& place) {
        // The last place of one coach and the first of the next are adjacent in the flags, so the
        // run has to be broken here.
        if (!places.empty() && places.back().coach != place.coach) {
            places.clear();
        }
        if (!taken.IsFree(place)) {
            places.clear();
            return false;
        }
        places.push_back(place);
        return places.size() == count;
    });
    return places.size() == count ? places : std::vector<SeatPlace>{};
}

// The first `count` free places of one coach (or of the train when `oneCoach` is false), apart
// from each other when nothing nearer is left.
std::vector<SeatPlace> SeatPlan::OneAfterAnother(const Taken& taken, std::size_t count,
                                                 bool oneCoach) {
    std::vector<SeatPlace> places;
    ForEachPlace(taken.placesPerRow, [&](const SeatPlace& place) {
        // Reaching a new coach means the previous one had too few free places, so what it gave is
        // dropped.
        if (oneCoach && !places.empty() && places.back().coach != place.coach) {
            places.clear();
        }
        if (taken.IsFree(place)) {
            places.push_back(place);
        }
        return places.size() == count;
    });
    // The last coach has no successor to trigger the clearing above, so its shortfall is discarded
    // here.
    if (oneCoach && places.size() != count) {
        return {};
    }
    return places;
}

}  // namespace lunvex::sim
