/*
 * Converts between calendar fields and a fractional day count, and renders such a count as text.
 * FormatDateTime picks date and time patterns from the tables by style and part, then
 * FormatWithPatterns splits the value with BreakDown and hands the fields to Render. MakeDateTime
 * and BreakDown share kEpoch and the same sign rule for earlier dates, so they must change
 * together. The one piece of shared mutable state is hourClockOverride, an atomic that
 * Is24HourClock consults before it asks the locale.
 */
#include "util/DateTime.h"

#include <QLocale>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

#include "util/TextOps.h"

namespace lunvex {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr int kSecondsPerDay = 24 * 60 * 60;
// The range the platform's automation dates cover: 0100-01-01 to 9999-12-31.
constexpr double kFirstDateTime = -657434.0;
// Exclusive bound: day 2958465 is 9999-12-31, and its times of day still lie below this value.
constexpr double kLastDateTime = 2958466.0;

const sys_days kEpoch = sys_days{std::chrono::year{1899} / 12 / 30};

struct BrokenDown {
    int year, month, day, hour, minute, second;
};

// Indexed by style 0 to 3. The full dates of styles 0 to 2 end in a space that parts them from a
// following time; style 3 runs the digits together.
struct PatternRow {
    std::array<const char*, 4> styles;
};

constexpr PatternRow kFullDate{{"yyyy年MM月dd日 ", "yyyy-MM-dd ", "yyyy/MM/dd ", "yyyyMMdd"}};
constexpr PatternRow kFullTime{{"hh时mm分ss秒", "hh:mm:ss", "hh/mm/ss", "hhmmss"}};
constexpr PatternRow kMonthDay{{"MM月dd日", "MM-dd", "MM/dd", "MMdd"}};
constexpr PatternRow kHourMinute{{"hh时mm分", "hh:mm", "hh/mm", "hhmm"}};
constexpr PatternRow kMinuteSecond{{"mm分ss秒", "mm:ss", "mm/ss", "mmss"}};

// -1: read the locale; 0 or 1: a fixed answer set by SetHourClockOverride.
std::atomic<int> hourClockOverride{-1};

// The integer part counts days from the epoch; the fraction's magnitude is the time of day, also
// for dates before the epoch (-1.25 is 1899-12-29 06:00). Rounded to the nearest second.
std::optional<BrokenDown> BreakDown(DateTime dateTime) {
    // Checked before the cast below, because converting NaN or an oversized double to an integer
    // is undefined.
    if (!std::isfinite(dateTime) || dateTime < kFirstDateTime || dateTime >= kLastDateTime) {
        return std::nullopt;
    }
    const double wholeDays = std::trunc(dateTime);
    long long dayNumber = static_cast<long long>(wholeDays);
    long long seconds = std::llround(std::fabs(dateTime - wholeDays) * kSecondsPerDay);
    // A fraction of 0.999999 is 86399.91 seconds, which rounds to 86400 and becomes 00:00:00 of
    // the following day. Adding a day is right before the epoch too, as the time of day counts
    // forward there.
    if (seconds >= kSecondsPerDay) {  // rounds up to the next midnight
        seconds -= kSecondsPerDay;
        dayNumber += 1;
    }
    const year_month_day date{kEpoch + days{dayNumber}};
    return BrokenDown{static_cast<int>(date.year()),
                      static_cast<int>(static_cast<unsigned>(date.month())),
                      static_cast<int>(static_cast<unsigned>(date.day())),
                      static_cast<int>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60),
                      static_cast<int>(seconds % 60)};
}

void AppendNumber(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        out.append(width - digits.size(), '0');
    out.append(digits);
}

// Hours 0 and 12 both give 12, and 13 gives 1.
int TwelveHour(int hour) {
    return hour % 12 == 0 ? 12 : hour % 12;
}

// Renders the picture elements of `pattern`; every other byte is copied unchanged.
std::string Render(std::string_view pattern, const BrokenDown& t) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("yyyy")) {
            AppendNumber(out, t.year, 4);
            i += 4;
            continue;
        }
        // -1 means no element starts here, as 0 is a real minute or second. The two-letter
        // prefixes differ, case included, so at most one test matches; a lone letter is copied as
        // it stands.
        int value = -1;
        if (rest.starts_with("MM"))
            value = t.month;
        if (rest.starts_with("dd"))
            value = t.day;
        if (rest.starts_with("hh"))
            value = TwelveHour(t.hour);
        if (rest.starts_with("HH"))
            value = t.hour;
        if (rest.starts_with("mm"))
            value = t.minute;
        if (rest.starts_with("ss"))
            value = t.second;
        if (value >= 0) {
            AppendNumber(out, value, 2);
            i += 2;
        } else {
            out.push_back(pattern[i++]);
        }
    }
    return out;
}

}  // namespace

DateTime CurrentDateTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    return MakeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec) +
           static_cast<double>(millis) / 1000.0 / kSecondsPerDay;
}

DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second) {
    // The month must lie in 1 to 12. A day past the month's end runs on into the next month: April
    // 31 gives May 1.
    const sys_days date{std::chrono::year{year} / static_cast<unsigned>(month) /
                        static_cast<unsigned>(day)};
    const double dayNumber = static_cast<double>((date - kEpoch).count());
    // 1900-01-01 12:00 is day 2 plus 0.5, so 2.5.
    const double timeOfDay =
        static_cast<double>(hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    // Before the epoch the fraction still counts forward from the day's midnight: 1899-12-29
    // 06:00 is -1.25.
    return dayNumber < 0 ? dayNumber - timeOfDay : dayNumber + timeOfDay;
}

std::string FormatDateTime(std::optional<DateTime> dateTime, int style, int part) {
    const DateTime value = dateTime.value_or(CurrentDateTime());
    if (style < 0 || style > 3)
        style = 0;
    std::string datePattern = kFullDate.styles[style];
    std::string timePattern = kFullTime.styles[style];
    // Parts 3 to 5 drop the date, 1 and 2 the time; a part outside 1 to 5 keeps both in full.
    if (part >= 3 && part <= 5)
        datePattern.clear();
    if (part == 1 || part == 2)
        timePattern.clear();
    if (part == 1)
        datePattern = TrimText(datePattern);
    if (part == 2)
        datePattern = kMonthDay.styles[style];
    if (part == 4)
        timePattern = kHourMinute.styles[style];
    if (part == 5)
        timePattern = kMinuteSecond.styles[style];
    // Runs last, so that it also reaches the short pattern of part 4: 15:05 shows as 15:05 with HH
    // and as 03:05 with hh.
    if (Is24HourClock())
        timePattern = ReplaceText(timePattern, "hh", "HH");
    return FormatWithPatterns(value, datePattern, timePattern);
}

bool Is24HourClock() {
    const int fixed = hourClockOverride.load(std::memory_order_relaxed);
    if (fixed >= 0)
        return fixed == 1;
    return QLocale::system().timeFormat(QLocale::ShortFormat).contains(QLatin1Char('H'));
}

void SetHourClockOverride(std::optional<bool> is24Hour) {
    hourClockOverride.store(is24Hour ? (*is24Hour ? 1 : 0) : -1, std::memory_order_relaxed);
}

std::string FormatWithPatterns(DateTime dateTime, std::string_view datePattern,
                               std::string_view timePattern) {
    const std::optional<BrokenDown> parts = BreakDown(dateTime);
    if (!parts)
        return {};
    std::string text;
    // The patterns FormatDateTime has cleared fall under this test and add nothing.
    if (datePattern.size() >= 3)
        text = Render(datePattern, *parts);
    if (timePattern.size() >= 3)
        text += Render(timePattern, *parts);
    return text;
}

}  // namespace lunvex
