/*
 * Holds the fixed table of seat classes and the rules for the count texts and seat choices that go
 * with them. A count is a number or a word, and ReadCount separates the two for the functions that
 * read or change it. SeatChoiceFits checks a choice against the letters from SeatLettersOf, and
 * classes without letters accept only an empty choice.
 */
#include "sim/service/SeatClasses.h"

#include <array>
#include <charconv>

namespace lunvex::sim {
namespace {

constexpr std::array<SeatClass, 13> kSeatClasses = {{
    {"9", "商务座", 32, 330},
    {"P", "特等座", 25, 240},
    {"M", "一等座", 31, 160},
    {"O", "二等座", 30, 95},
    {"6", "高级软卧", 20, 140},
    {"A", "高级动卧", 24, 190},
    {"4", "软卧", 23, 85},
    {"5", "动卧", 23, 120},
    {"3", "硬卧", 28, 55},
    {"2", "软座", 24, 45},
    {"1", "硬座", 29, 30},
    {"W", "无座", 26, 30},
    {"H", "其他", 22, 30},
}};

constexpr int kPlenty = 100;

// The whole text must be a number, so "12x" fails. Since "-1" fails only after being parsed,
// `value` is meaningful only when the result is true.
bool ReadCount(std::string_view count, int& value) {
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), value);
    return !count.empty() && error == std::errc() && end == count.data() + count.size() &&
           value >= 0;
}

}  // namespace

std::span<const SeatClass> AllSeatClasses() {
    return kSeatClasses;
}

// The pointer refers to the static table and stays valid; an unknown code gives null.
const SeatClass* FindSeatClass(std::string_view code) {
    for (const SeatClass& seat : kSeatClasses) {
        if (seat.code == code) {
            return &seat;
        }
    }
    return nullptr;
}

bool HasSeatClass(std::string_view count) {
    return !count.empty() && count != "--";
}

int TicketsLeft(std::string_view count) {
    int value = 0;
    if (ReadCount(count, value)) {
        return value;
    }
    return count == "有" ? kPlenty : 0;
}

std::string AfterSale(std::string_view count) {
    int value = 0;
    if (ReadCount(count, value)) {
        // "2" becomes "1", while "1" and "0" both become "无"; the numeral 0 is not written. Texts
        // that are not numbers, such as "有", stay as they are.
        return value <= 1 ? std::string("无") : std::to_string(value - 1);
    }
    return std::string(count);
}

std::string AfterReturn(std::string_view count) {
    int value = 0;
    if (ReadCount(count, value)) {
        return std::to_string(value + 1);
    }
    // Undoes the sale of a last ticket: "1" became "无" and is "1" again.
    return count == "无" ? std::string("1") : std::string(count);
}

std::string_view SeatLettersOf(std::string_view code) {
    if (code == "M") {
        return "ACDF";
    }
    return code == "O" ? "ABCDF" : "";
}

bool SeatChoiceFits(std::string_view choice, std::string_view code, std::size_t passengers) {
    if (choice.empty()) {
        return true;
    }
    const std::string_view letters = SeatLettersOf(code);
    // The length test also guarantees that each step of the loop below has a full pair to read.
    if (letters.empty() || choice.size() != 2 * passengers) {
        return false;
    }
    for (std::size_t i = 0; i < choice.size(); i += 2) {
        const std::string_view seat = choice.substr(i, 2);
        if (seat[0] < '1' || seat[0] > '9' || letters.find(seat[1]) == std::string_view::npos ||
            choice.substr(0, i).find(seat) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace lunvex::sim
