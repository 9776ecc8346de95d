#pragma once
// Unpredictable texts for session ids, page tokens and numbers (from OpenSSL's generator).

#include <string>

namespace lunvex::sim {

std::string RandomHex(std::size_t length, bool upperCase);
std::string RandomDigits(std::size_t length);

}  // namespace lunvex::sim
