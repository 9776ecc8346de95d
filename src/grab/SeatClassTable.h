#pragma once
// Seat classes: the class names the booking dialog writes, the service's seat type codes, and
// which remaining-ticket count of a train decides whether a class can be booked.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "client/Records.h"

namespace lunvex {

// The seat type code of a seat class name (whole-text comparison), or nothing for a name the
// service has no code for (无座 among them).
std::optional<std::string> SeatClassTable(std::string_view className);

// Whether the class with the given seat type code has tickets on `train` for a party of
// `partySize` passengers: its count text is neither "--" nor "无" (an empty count counts as
// available), and for a party of two or more a count that is a number is at least the party's
// size ("有" is enough for any party). Nothing for an unknown code.
std::optional<bool> IsSeatClassAvailable(const TrainRecord& train, std::string_view seatTypeCode,
                                         std::size_t partySize = 1);

}  // namespace lunvex
