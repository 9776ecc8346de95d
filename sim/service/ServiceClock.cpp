/*
 * Supplies the service's time and converts between moments, dates and text. A moment is the system
 * clock plus an adjustable offset and counts in UTC; calendar dates and the service's own texts
 * are in a fixed UTC+8. Going from a moment to a local date adds kZone before rounding down to the
 * day, and going back subtracts it, so each conversion must apply the shift exactly once. The
 * parsers return nothing for text of the wrong shape or a date not in the calendar.
 */
#include "sim/service/ServiceClock.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <vector>

#include "sim/http/HttpMessage.h"

namespace lunvex::sim {
namespace {

using namespace std::chrono;

// A constant shift, with no daylight saving and no use of the host's time zone.
constexpr hours kZone{8};

// Succeeds only if the number fills the whole width, so "8 " and "+8" fail for a width of 2. The
// value may have been overwritten even when the result is false.
bool ReadNumber(std::string_view text, std::size_t at, std::size_t width, int& value) {
    if (at + width > text.size()) {
        return false;
    }
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, begin + width, value);
    return error == std::errc() && end == begin + width;
}

// 16:30 UTC on 1 May becomes 00:30 on 2 May, so the day is 2 May. floor also rounds moments before
// 1970 down to their own day, where a truncating cast would give the next one.
sys_days LocalDay(SysSeconds moment) {
    return floor<days>(moment + kZone);
}

}  // namespace

SysSeconds ServiceClock::Now() const {
    return floor<seconds>(PreciseNow());
}

sys_time<milliseconds> ServiceClock::PreciseNow() const {
    return floor<milliseconds>(system_clock::now()) + milliseconds(offsetMs_.load());
}

sys_days ServiceClock::Today(int days) const {
    return LocalDay(Now()) + std::chrono::days(days);
}

sys_days ServiceClock::DateOf(SysSeconds moment) {
    return LocalDay(moment);
}

// 08:00 on a date, 480 minutes after midnight, is 00:00 UTC of that same date.
SysSeconds ServiceClock::MomentOf(sys_days date, minutes afterMidnight) {
    return SysSeconds(date) + afterMidnight - kZone;
}

std::string ServiceClock::DateText(sys_days date) {
    const year_month_day ymd(date);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

std::string ServiceClock::DateText(SysSeconds moment) {
    return DateText(LocalDay(moment));
}

std::string ServiceClock::DateTimeText(SysSeconds moment) {
    // The shifted moment less its local day leaves the time since local midnight. The text begins
    // with a space, so that appended to the date it gives the 19 characters ParseDateTime reads.
    const hh_mm_ss time(moment + kZone - LocalDay(moment));
    char text[16];
    std::snprintf(text, sizeof text, " %02d:%02d:%02d", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return DateText(moment) + text;
}

std::string ServiceClock::ClockText(SysSeconds moment) {
    // Skips the ten characters of the date and the space, then takes "HH:mm".
    return DateTimeText(moment).substr(11, 5);
}

std::string ServiceClock::HttpDateText(SysSeconds moment) {
    // The qualifier is needed: the bare name would find this member function instead of the free
    // one. kZone is not added, because HTTP dates are in GMT.
    return sim::HttpDateText(system_clock::to_time_t(moment));
}

std::optional<sys_days> ServiceClock::ParseDate(std::string_view text) {
    int y = 0;
    int m = 0;
    int d = 0;
    // The length is tested first, which keeps the indexing and reads after it in bounds.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ReadNumber(text, 0, 4, y) ||
        !ReadNumber(text, 5, 2, m) || !ReadNumber(text, 8, 2, d)) {
        return std::nullopt;
    }
    const year_month_day ymd{year(y), month(static_cast<unsigned>(m)),
                             day(static_cast<unsigned>(d))};
    // Refuses well-formed dates that do not exist, such as 2023-02-29.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    return sys_days(ymd);
}

std::optional<SysSeconds> ServiceClock::ParseDateTime(std::string_view text) {
    const auto date = ParseDate(text.substr(0, 10));
    int h = 0;
    int m = 0;
    int s = 0;
    if (!date || text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
        !ReadNumber(text, 11, 2, h) || !ReadNumber(text, 14, 2, m) || !ReadNumber(text, 17, 2, s) ||
        h > 23 || m > 59 || s > 59) {
        return std::nullopt;
    }
    // The text is local time, so "2024-05-01 00:00:00" yields 16:00 UTC on 30 April.
    return SysSeconds(*date) + hours(h) + minutes(m) + seconds(s) - kZone;
}

long long ServiceClock::MidnightMillis(sys_days date) {
    // Local midnight in Unix milliseconds; for 1970-01-01 that is -28800000, eight hours before
    // the epoch.
    return duration_cast<milliseconds>((SysSeconds(date) - kZone).time_since_epoch()).count();
}

}  // namespace lunvex::sim

namespace lunvex::sim {
namespace {

// Starts with Sunday because the index is compared with c_encoding, where Sunday is 0.
constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Splits at single spaces, so two in a row give an empty word. Text after the last wanted word is
// ignored, such as a zone name in brackets.
std::vector<std::string_view> Words(std::string_view text, std::size_t count) {
    std::vector<std::string_view> words;
    while (words.size() < count && !text.empty()) {
        const std::size_t space = text.find(' ');
        words.push_back(text.substr(0, space));
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return words;
}

// "GMT+0800" as minutes east of UTC.
std::optional<int> ZoneMinutes(std::string_view zone) {
    int hhmm = 0;
    if (zone.size() != 8 || zone.substr(0, 3) != "GMT" || (zone[3] != '+' && zone[3] != '-') ||
        !ReadNumber(zone, 4, 4, hhmm) || hhmm % 100 > 59) {
        return std::nullopt;
    }
    // For "GMT+0530", hhmm is 530, which gives 5 * 60 + 30 = 330.
    const int minutes = hhmm / 100 * 60 + hhmm % 100;
    return zone[3] == '+' ? minutes : -minutes;
}

}  // namespace

// Returns the UTC+8 date of the moment the text names, which can differ from the date written in
// it: "Tue Apr 30 2024 12:00:00 GMT-0400" is 16:00 UTC and so gives 1 May.
std::optional<std::chrono::sys_days> ServiceClock::ParseBrowserDate(std::string_view text) {
    using namespace std::chrono;
    const auto words = Words(text, 6);
    int d = 0;
    int y = 0;
    int h = 0;
    int m = 0;
    int s = 0;
    // Browsers write the day with two digits, older script engines without a leading zero.
    if (words.size() != 6 || words[2].empty() || words[2].size() > 2 || words[3].size() != 4 ||
        words[4].size() != 8 || !ReadNumber(words[2], 0, words[2].size(), d) ||
        !ReadNumber(words[3], 0, 4, y) || !ReadNumber(words[4], 0, 2, h) ||
        !ReadNumber(words[4], 3, 2, m) || !ReadNumber(words[4], 6, 2, s) || words[4][2] != ':' ||
        words[4][5] != ':' || h > 23 || m > 59 || s > 59) {
        return std::nullopt;
    }
    const int weekday = IndexOf(kWeekdays, words[0]);
    const int month = IndexOf(kMonths, words[1]);
    const auto zone = ZoneMinutes(words[5]);
    // An unknown month name has index -1 and becomes month 0, which is harmless until the check
    // below refuses it.
    const year_month_day ymd{year(y), std::chrono::month(static_cast<unsigned>(month + 1)),
                             day(static_cast<unsigned>(d))};
    // The weekday must agree with the date: "Thu May 01 2024" is refused, as that day was a
    // Wednesday. ok() is tested before the conversion to sys_days, which needs a valid date.
    if (weekday < 0 || month < 0 || !zone || !ymd.ok() ||
        std::chrono::weekday(sys_days(ymd)).c_encoding() != static_cast<unsigned>(weekday)) {
        return std::nullopt;
    }
    const SysSeconds moment =
        SysSeconds(sys_days(ymd)) + hours(h) + minutes(m) + seconds(s) - minutes(*zone);
    return LocalDay(moment);
}

}  // namespace lunvex::sim
