#pragma once
// Seat letters: the booking dialog's choice ("1A"…"1F") turned into the choose_seats value of the
// queue confirmation for a whole party.

#include <cstddef>
#include <string>

namespace lunvex {

// The choose_seats text for `passengerCount` passengers in the class `seatTypeCode` whose row
// choice is `choice`: the chosen seat for the first passenger and the next letters of the same
// row for the others ("1D" for two passengers: "1D1F"), going round to the row's first letter
// and on to the next row once every letter of the row is taken. Only 一等座 ("M": A, C, D, F) and
// 二等座 ("O": A, B, C, D, F) take letters; a letter the class lacks moves on to the class's next
// one. Empty for other classes, no choice, or a choice that is not a row digit and a letter.
std::string ChooseSeatsText(const std::string& seatTypeCode, const std::string& choice,
                            std::size_t passengerCount);

}  // namespace lunvex
