#pragma once
// A document number as the service shows it: its first and last four characters with the rest
// starred ("110101199001011234" -> "1101**********1234"). Shorter numbers keep a quarter of
// their length at each end, so at least half of every number is starred.

#include <string>
#include <string_view>

namespace lunvex {

std::string MaskIdNumber(std::string_view idNumber);

}  // namespace lunvex
