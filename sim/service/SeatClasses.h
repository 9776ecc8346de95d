#pragma once
// The seat classes the service sells: the seat type code an order sends, the class's name, the
// field of the remaining-ticket text holding its count, and a fare per hour of travel.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace lunvex::sim {

struct SeatClass {
    std::string_view code;
    std::string_view name;
    int position;     // field of the remaining-ticket text
    int farePerHour;  // yuan
};

std::span<const SeatClass> AllSeatClasses();
const SeatClass* FindSeatClass(std::string_view code);

// Reading and changing count texts ("有", "无", a number, "--", "").
bool HasSeatClass(std::string_view count);        // neither "" nor "--"
int TicketsLeft(std::string_view count);          // "有" counts as 100, other non-numbers as 0
std::string AfterSale(std::string_view count);    // one ticket fewer
std::string AfterReturn(std::string_view count);  // one ticket more

// The seat letters a class lets passengers choose: "ACDF" in 一等座, "ABCDF" in 二等座, none
// elsewhere.
std::string_view SeatLettersOf(std::string_view code);
// Whether a choose_seats text suits an order of `passengers` passengers in class `code`: empty,
// or one row digit and one of the class's letters per passenger, no seat twice.
bool SeatChoiceFits(std::string_view choice, std::string_view code, std::size_t passengers);

}  // namespace lunvex::sim
