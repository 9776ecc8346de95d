/*
 * Answers questions about seat classes from one constant table: lookup by name or code, berth
 * wishes turned into texts, and whether a train's counts leave tickets. The lookups hand out
 * pointers into that table, which lives as long as the program, so nobody has to free them. A row
 * holds a pointer to a member of the train record, so a class and a train together give the count
 * text. Berth values serve as positions, both in the list of berth names and in the three-digit
 * detail text.
 */
#include "client/SeatClasses.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace lunvex {

namespace {

// The order has to match Berth's enumerators: both conversions between a berth and its name are
// plain index casts.
constexpr std::array<std::string_view, 3> kHardSleeperBerths{"上铺", "中铺", "下铺"};

using T = TrainRecord;

// 高级动卧 has no count of its own in the query reply: it shares 软座's field.
const std::array<SeatClass, 12> kSeatClasses{{
    {"9", "商务座", &T::businessCount, "", {}, false, true, true},
    {"M", "一等座", &T::firstClassCount, "ACDF", {}, false, true, true},
    {"O", "二等座", &T::secondClassCount, "ABCDF", {}, false, true, true},
    {"4", "软卧", &T::softSleeperCount, "", {}, true, true, true},
    {"3", "硬卧", &T::hardSleeperCount, "", kHardSleeperBerths, true, true, true},
    {"2", "软座", &T::softSeatCount, "", {}, false, true, true},
    {"1", "硬座", &T::hardSeatCount, "", {}, false, true, true},
    {"", "无座", &T::noSeatCount, "", {}, false, true, true},
    {"", "其他", &T::otherCount, "", {}, false, true, false},
    {"A", "高级动卧", &T::softSeatCount, "", {}, true, false, false},
    {"5", "动卧", &T::softSleeperCount, "", {}, true, false, false},
    {"6", "高级软卧", &T::premiumSoftSleeperCount, "", {}, true, false, false},
}};

// The empty text needs its own test, since all_of answers true for it. A sign or a space also
// makes a text no number.
bool IsNumber(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A count of many digits is always enough.
bool EnoughSeats(std::string_view count, std::size_t partySize) {
    std::size_t seats = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), seats);
    // Digits too large for size_t leave `seats` at 0, so the range error itself has to count as
    // enough.
    return error == std::errc::result_out_of_range || (error == std::errc() && seats >= partySize);
}

}  // namespace

std::string_view BerthName(Berth berth) {
    return kHardSleeperBerths.at(static_cast<std::size_t>(berth));
}

std::string SeatClassWithBerths(std::string_view seatClass, const std::vector<Berth>& berths) {
    std::vector<Berth> shown;
    for (const Berth berth : berths) {
        if (std::find(shown.begin(), shown.end(), berth) == shown.end()) {
            shown.push_back(berth);
        }
    }
    std::string text(seatClass);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        text += i == 0 ? "(" : "、";
        text += BerthName(shown[i]);
    }
    return shown.empty() ? text : text + ")";
}

std::optional<Berth> BerthNamed(std::string_view name) {
    const auto found = std::find(kHardSleeperBerths.begin(), kHardSleeperBerths.end(), name);
    if (found == kHardSleeperBerths.end()) {
        return std::nullopt;
    }
    return static_cast<Berth>(found - kHardSleeperBerths.begin());
}

std::string SeatDetailType(const std::vector<Berth>& berths) {
    std::string counts = "000";
    for (const Berth berth : berths) {
        char& count = counts.at(static_cast<std::size_t>(berth));
        // The digit stops at 9: one more step would give ':' and break the rule of one digit per
        // berth.
        count = count < '9' ? static_cast<char>(count + 1) : count;
    }
    return counts;
}

std::span<const SeatClass> AllSeatClasses() {
    return kSeatClasses;
}

const SeatClass* SeatClassNamed(std::string_view name) {
    const auto found = std::find_if(kSeatClasses.begin(), kSeatClasses.end(),
                                    [name](const SeatClass& seat) { return seat.name == name; });
    return found == kSeatClasses.end() ? nullptr : &*found;
}

const SeatClass* SeatClassOfCode(std::string_view code) {
    // 无座 and 其他 have an empty code in the table, so without this test an empty code would find 无座.
    if (code.empty()) {
        return nullptr;
    }
    const auto found = std::find_if(kSeatClasses.begin(), kSeatClasses.end(),
                                    [code](const SeatClass& seat) { return seat.code == code; });
    return found == kSeatClasses.end() ? nullptr : &*found;
}

std::optional<std::string> SeatClassTable(std::string_view className) {
    const SeatClass* seat = SeatClassNamed(className);
    // A class without a code is answered like an unknown name, so an empty code never reaches the
    // caller.
    if (seat == nullptr || seat->code.empty()) {
        return std::nullopt;
    }
    return std::string(seat->code);
}

std::optional<bool> IsSeatClassAvailable(const TrainRecord& train, std::string_view seatTypeCode,
                                         std::size_t partySize) {
    const SeatClass* seat = SeatClassOfCode(seatTypeCode);
    if (seat == nullptr) {
        return std::nullopt;
    }
    const std::string& count = train.*seat->count;
    if (count == "--" || count == "无") {
        return false;
    }
    // A number is weighed only for two or more passengers: a party of 3 passes with "3" or "有" and
    // fails with "2".
    return partySize <= 1 || !IsNumber(count) || EnoughSeats(count, partySize);
}

bool AnySeatClassHasTickets(const TrainRecord& train) {
    for (const SeatClass& seat : AllSeatClasses()) {
        // Some rows share a field (动卧 reads 软卧's count), so a count may be looked at twice, which
        // cannot change the answer.
        const std::string& count = train.*seat.count;
        if (count == "有" || (IsNumber(count) && EnoughSeats(count, 1))) {
            return true;
        }
    }
    return false;
}

}  // namespace lunvex
