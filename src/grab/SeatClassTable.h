#pragma once
// Seat classes: the class names the booking dialog writes, the service's seat type codes, and
// which remaining-ticket count of a train decides whether a class can be booked.

#include <optional>
#include <string>
#include <string_view>

#include "client/Records.h"

namespace lunvex {

// The seat type code of a seat class name (whole-text comparison), or nothing for a name the
// service has no code for (无座 among them).
std::optional<std::string> SeatClassTable(std::string_view className);

// Whether the class with the given seat type code has tickets on `train`: its count text is
// neither "--" nor "无" (an empty count counts as available). Nothing for an unknown code.
std::optional<bool> IsSeatClassAvailable(const TrainRecord& train, std::string_view seatTypeCode);

}  // namespace lunvex
