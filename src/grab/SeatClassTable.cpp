/*
 * Answers two questions from constant tables: which code a class name has, and whether a train has
 * room in the class of a code. The code from the first lookup is the key for the second, which
 * reads the matching count text of the train record. Both scan their table in order and return
 * nullopt when nothing matches.
 */
#include "grab/SeatClassTable.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace lunvex {

namespace {

struct SeatClass {
    std::string_view name;
    std::string_view code;
};

constexpr std::array<SeatClass, 10> kSeatClasses{{
    {"商务座", "9"},
    {"高级动卧", "A"},
    {"动卧", "5"},
    {"高级软卧", "6"},
    {"一等座", "M"},
    {"二等座", "O"},
    {"软卧", "4"},
    {"硬卧", "3"},
    {"软座", "2"},
    {"硬座", "1"},
}};

// The member pointer names the TrainRecord field to read, so one loop serves every class.
struct SeatCount {
    std::string_view code;
    std::string TrainRecord::*count;
};

constexpr std::array<SeatCount, 10> kSeatCounts{{
    {"9", &TrainRecord::businessCount},
    {"A", &TrainRecord::softSeatCount},
    {"5", &TrainRecord::softSleeperCount},
    {"6", &TrainRecord::premiumSoftSleeperCount},
    {"M", &TrainRecord::firstClassCount},
    {"O", &TrainRecord::secondClassCount},
    {"4", &TrainRecord::softSleeperCount},
    {"3", &TrainRecord::hardSleeperCount},
    {"2", &TrainRecord::softSeatCount},
    {"1", &TrainRecord::hardSeatCount},
}};

// Accepts ASCII digits only; empty text and words such as "有" are not numbers.
bool IsNumber(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A count of many digits is always enough.
bool EnoughSeats(std::string_view count, std::size_t partySize) {
    std::size_t seats = 0;
    // from_chars needs no terminating zero and reports overflow as an error of its own.
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), seats);
    return error == std::errc::result_out_of_range || (error == std::errc() && seats >= partySize);
}

}  // namespace

std::optional<std::string> SeatClassTable(std::string_view className) {
    for (const SeatClass& seatClass : kSeatClasses) {
        if (seatClass.name == className) {
            return std::string(seatClass.code);
        }
    }
    return std::nullopt;
}

// A false answer is still an engaged optional, so callers must test the value apart from its
// presence.
std::optional<bool> IsSeatClassAvailable(const TrainRecord& train, std::string_view seatTypeCode,
                                         std::size_t partySize) {
    for (const SeatCount& seat : kSeatCounts) {
        if (seat.code == seatTypeCode) {
            const std::string& count = train.*seat.count;
            if (count == "--" || count == "无") {
                return false;
            }
            // The number test comes first, so only digits are parsed. For a party of two, "1"
            // fails while "2" and "有" pass.
            return partySize <= 1 || !IsNumber(count) || EnoughSeats(count, partySize);
        }
    }
    return std::nullopt;
}

}  // namespace lunvex
