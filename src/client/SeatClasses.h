#pragma once
// The seat classes, once for the whole program: the service's seat type code, the class's name,
// the train record's count for it, the seat letters a passenger may choose and the berths. The
// booking dialog's boxes, the seat choice, the query grid's columns and the grab engine all read
// this table.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/Records.h"

namespace lunvex {

struct SeatClass {
    std::string_view code;  // the seat type code an order sends; empty: never ordered
    std::string_view name;
    std::string TrainRecord::*count;  // the remaining-ticket count of this class
    std::string_view seatLetters;     // the letters of a row a passenger may choose ("ACDF")
    // The berths a passenger may wish for, top first (Berth's order); empty for a class whose
    // order takes no berth wish.
    std::span<const std::string_view> berths;
    // A class of berths, whether or not its order takes a berth wish.
    bool sleeper;
    bool inGrid;     // a column of the query grid, in table order
    bool inBooking;  // a box of the booking dialog, in table order
};

// A berth wish, top first.
enum class Berth { kUpper, kMiddle, kLower };

// The berth's name as the booking dialog offers it and the row shows it ("下铺").
std::string_view BerthName(Berth berth);
std::optional<Berth> BerthNamed(std::string_view name);
// A class ordered as the order's messages tell it: its name, with the berths wished in brackets,
// each once, in the order given ("硬卧(下铺、上铺)"); the name alone without berths ("二等座").
std::string SeatClassWithBerths(std::string_view seatClass, const std::vector<Berth>& berths);
// The seatDetailType of a queue confirmation: how many upper, middle and lower berths the order
// asks for, one digit each: "000" without a wish; 上铺 "100", 中铺 "010", 下铺 "001" for one
// passenger's wish, "101" for an upper and a lower berth of two.
std::string SeatDetailType(const std::vector<Berth>& berths);

// Every class, in the order of the query grid's columns; the classes the grid does not show
// come last.
std::span<const SeatClass> AllSeatClasses();
// Whole-text comparison; nothing for an unknown name or code.
const SeatClass* SeatClassNamed(std::string_view name);
const SeatClass* SeatClassOfCode(std::string_view code);

// The seat type code of a seat class name, or nothing for a name the service takes no order
// for (无座 among them).
std::optional<std::string> SeatClassTable(std::string_view className);

// Whether the class with the given seat type code has tickets on `train` for a party of
// `partySize` passengers: its count text is neither "--" nor "无" (an empty count counts as
// available), and for a party of two or more a count that is a number is at least the party's
// size ("有" is enough for any party). Nothing for an unknown code.
std::optional<bool> IsSeatClassAvailable(const TrainRecord& train, std::string_view seatTypeCode,
                                         std::size_t partySize = 1);

// Whether any class of `train` shows tickets left: a count of "有" or a number above 0 ("无",
// "--", "0" and an empty count show none).
bool AnySeatClassHasTickets(const TrainRecord& train);

}  // namespace lunvex
