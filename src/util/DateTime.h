#pragma once
// Automation date-time: a floating-point day count from 1899-12-30 00:00 local time.

#include <optional>
#include <string>
#include <string_view>

namespace lunvex {

using DateTime = double;

DateTime CurrentDateTime();
DateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Styles 0..3 (others become 0) and parts 0..5 as in the formatting table; an omitted date-time
// means now. Style 1, part 1 gives "yyyy-MM-dd".
std::string FormatDateTime(std::optional<DateTime> dateTime = std::nullopt, int style = 0,
                           int part = 0);

// Whether the user's locale writes times with a 24-hour clock.
bool Is24HourClock();
// Fixes the answer of Is24HourClock (tests); std::nullopt reads the locale again.
void SetHourClockOverride(std::optional<bool> is24Hour);

// Renders "yyyy", "MM", "dd", "hh", "HH", "mm", "ss"; every other character is copied. Either
// pattern shorter than 3 bytes renders as the empty text. Unconvertible date-times give "".
std::string FormatWithPatterns(DateTime dateTime, std::string_view datePattern,
                               std::string_view timePattern);

}  // namespace lunvex
