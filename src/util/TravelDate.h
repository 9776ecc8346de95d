#pragma once
// A travel date as a date: the day a train leaves, in the service's calendar (China time). Texts
// are made only where a date meets the wire, a file or the user.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lunvex {

using TravelDate = std::chrono::year_month_day;

// "yyyy-MM-dd", as the service's queries and forms take it and the saved files keep it.
std::string DateText(TravelDate date);
// The date of a "yyyy-MM-dd" text (one-digit month and day taken too); nothing for anything
// else or a day the calendar does not have.
std::optional<TravelDate> ReadDateText(std::string_view text);
// "1月28日", as the user is told a date.
std::string MonthDayText(TravelDate date);
// Several dates as the user is told them: a run of days that follow each other as its span
// ("1月27日–1月29日", in whatever order listed), any others each once in their order
// ("1月27日、1月29日"); one date alone as MonthDayText.
std::string DateListText(const std::vector<TravelDate>& dates);
// The date `days` later (earlier for a negative count).
TravelDate AddDays(TravelDate date, int days);
// Whole days from `from` to `to` (negative when `to` is earlier).
int DaysBetween(TravelDate from, TravelDate to);

}  // namespace lunvex
