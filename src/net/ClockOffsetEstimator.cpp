#include "net/ClockOffsetEstimator.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace lunvex {

namespace {

using namespace std::chrono;

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool ReadNumber(std::string_view text, std::size_t at, std::size_t width, int& value) {
    if (at + width > text.size()) {
        return false;
    }
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, begin + width, value);
    return error == std::errc() && end == begin + width;
}

int MonthNumber(std::string_view name) {
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (kMonths[i] == name) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

microseconds Since(WallClock::time_point moment) {
    return duration_cast<microseconds>(moment.time_since_epoch());
}

}  // namespace

// "Sun, 06 Nov 1994 08:49:37 GMT"
std::optional<sys_seconds> ParseHttpDate(std::string_view text) {
    int d = 0;
    int y = 0;
    int h = 0;
    int m = 0;
    int s = 0;
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT" ||
        !ReadNumber(text, 5, 2, d) || !ReadNumber(text, 12, 4, y) || !ReadNumber(text, 17, 2, h) ||
        !ReadNumber(text, 20, 2, m) || !ReadNumber(text, 23, 2, s) || h > 23 || m > 59 || s > 60) {
        return std::nullopt;
    }
    const int month = MonthNumber(text.substr(8, 3));
    const year_month_day ymd{year(y), std::chrono::month(static_cast<unsigned>(month)),
                             day(static_cast<unsigned>(d))};
    if (month == 0 || !ymd.ok()) {
        return std::nullopt;
    }
    return sys_days(ymd) + hours(h) + minutes(m) + seconds(std::min(s, 59));
}

namespace {

// How far off the estimate may be, rounded up: to a hundredth of a second below a tenth, to a
// tenth above ("±0.03秒", "±0.4秒").
std::string PrecisionText(microseconds uncertainty) {
    const long long hundredths = std::max<long long>(1, (uncertainty.count() + 9999) / 10000);
    char text[32];
    if (hundredths < 10) {
        std::snprintf(text, sizeof text, "±0.%02lld秒", hundredths);
    } else {
        const long long tenths = (hundredths + 9) / 10;
        std::snprintf(text, sizeof text, "±%lld.%lld秒", tenths / 10, tenths % 10);
    }
    return text;
}

}  // namespace

std::string ClockOffsetText(const ClockOffset& offset) {
    // The local clock against the service's: ahead when the service's offset is negative.
    const long long tenths = std::llround(static_cast<double>(-offset.offset.count()) / 1e5);
    const std::string precision = "（" + PrecisionText(offset.uncertainty) + "）";
    if (tenths == 0) {
        return "本机与北京时间约一致" + precision;
    }
    char amount[32];
    std::snprintf(amount, sizeof amount, "%lld.%lld", std::llabs(tenths) / 10,
                  std::llabs(tenths) % 10);
    return std::string(tenths > 0 ? "本机比北京时间约快" : "本机比北京时间约慢") + amount + "秒" +
           precision;
}

void ClockOffsetEstimator::AddSample(const ReplyTiming& timing) {
    const std::optional<sys_seconds> date = ParseHttpDate(timing.date);
    if (!date || timing.firstByteAt < timing.sentAt) {
        return;
    }
    // Written at service time s in [date, date + 1 s), local time t in [sent, first byte]:
    // the offset s - t lies between date - firstByte and date + 1 s - sent.
    const microseconds dateMicros = duration_cast<microseconds>(date->time_since_epoch());
    const microseconds lower = dateMicros - Since(timing.firstByteAt);
    const microseconds upper = dateMicros + seconds(1) - Since(timing.sentAt);
    std::lock_guard lock(mutex_);
    lastRoundTrip_ = duration_cast<microseconds>(timing.firstByteAt - timing.sentAt);
    if (known_ && lower <= upper_ && upper >= lower_) {
        lower_ = std::max(lower_, lower);
        upper_ = std::min(upper_, upper);
        return;
    }
    known_ = true;
    lower_ = lower;
    upper_ = upper;
}

std::optional<ClockOffset> ClockOffsetEstimator::Estimate() const {
    std::lock_guard lock(mutex_);
    if (!known_) {
        return std::nullopt;
    }
    return ClockOffset{(lower_ + upper_) / 2, (upper_ - lower_) / 2};
}

std::optional<WallClock::time_point> ClockOffsetEstimator::NextProbeAt(
    WallClock::time_point now, std::chrono::milliseconds lead) const {
    std::lock_guard lock(mutex_);
    if (!known_) {
        return std::nullopt;
    }
    const microseconds offset = (lower_ + upper_) / 2;
    // The first whole service second after now + lead, and the local moment it is expected.
    const microseconds serviceEarliest = Since(now + lead) + offset;
    const microseconds boundary = ceil<seconds>(serviceEarliest);
    // Sent half a round trip early, the request reaches the service as its second changes.
    return WallClock::time_point(
        duration_cast<WallClock::duration>(boundary - offset - lastRoundTrip_ / 2));
}

void ClockOffsetEstimator::Clear() {
    std::lock_guard lock(mutex_);
    known_ = false;
}

}  // namespace lunvex
