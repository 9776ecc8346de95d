#pragma once
// The named request header blocks: header lines joined by CR LF, none after the last line.

#include <string>
#include <string_view>

namespace lunvex {

std::string DefaultHeaders();
std::string XhrHeaders(std::string_view base);
std::string PageHeaders();
std::string CaptchaHeaders(std::string_view base);
std::string PassengerHeaders(std::string_view base);
std::string TicketQueryHeaders(std::string_view base);

}  // namespace lunvex
