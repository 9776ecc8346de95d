#include "util/TravelDate.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace lunvex {

namespace {

std::optional<int> ReadNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string DateText(TravelDate date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<TravelDate> ReadDateText(std::string_view text) {
    const std::size_t first = text.find('-');
    const std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos || first != 4) {
        return std::nullopt;
    }
    const std::optional<int> year = ReadNumber(text.substr(0, first));
    const std::optional<int> month = ReadNumber(text.substr(first + 1, second - first - 1));
    const std::optional<int> day = ReadNumber(text.substr(second + 1));
    if (!year || !month || !day || *month < 1 || *day < 1 || *day > 31) {
        return std::nullopt;
    }
    const TravelDate date{std::chrono::year(*year),
                          std::chrono::month(static_cast<unsigned>(*month)),
                          std::chrono::day(static_cast<unsigned>(*day))};
    return date.ok() ? std::optional<TravelDate>(date) : std::nullopt;
}

std::string MonthDayText(TravelDate date) {
    return std::to_string(static_cast<unsigned>(date.month())) + "月" +
           std::to_string(static_cast<unsigned>(date.day())) + "日";
}

namespace {

bool FollowEachOther(std::vector<TravelDate> dates) {
    std::sort(dates.begin(), dates.end());
    for (std::size_t i = 1; i < dates.size(); ++i) {
        if (DaysBetween(dates[i - 1], dates[i]) != 1) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string DateListText(const std::vector<TravelDate>& dates) {
    if (dates.size() >= 2 && FollowEachOther(dates)) {
        const auto [first, last] = std::minmax_element(dates.begin(), dates.end());
        return MonthDayText(*first) + "–" + MonthDayText(*last);
    }
    std::vector<TravelDate> once;
    std::string text;
    for (const TravelDate& date : dates) {
        if (std::find(once.begin(), once.end(), date) == once.end()) {
            once.push_back(date);
            text += (text.empty() ? "" : "、") + MonthDayText(date);
        }
    }
    return text;
}

TravelDate AddDays(TravelDate date, int days) {
    return TravelDate{std::chrono::sys_days(date) + std::chrono::days(days)};
}

int DaysBetween(TravelDate from, TravelDate to) {
    return static_cast<int>((std::chrono::sys_days(to) - std::chrono::sys_days(from)).count());
}

}  // namespace lunvex
