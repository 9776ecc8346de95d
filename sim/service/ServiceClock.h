#pragma once
// The service's clock: China Standard Time (UTC+8, no daylight saving), which tests may move
// forward or run off the machine's clock by a given offset. Dates are "yyyy-MM-dd", date-times
// "yyyy-MM-dd HH:mm:ss".

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace lunvex::sim {

using SysSeconds = std::chrono::sys_seconds;

class ServiceClock {
public:
    SysSeconds Now() const;
    // The service's moment to the millisecond (the machine's clock plus the offset).
    std::chrono::sys_time<std::chrono::milliseconds> PreciseNow() const;
    void Advance(std::chrono::seconds by) { offsetMs_ += by.count() * 1000; }
    // Runs the clock `offset` off the machine's clock from now on (earlier advances included).
    void SetOffset(std::chrono::milliseconds offset) { offsetMs_ = offset.count(); }
    std::chrono::milliseconds Offset() const { return std::chrono::milliseconds(offsetMs_); }
    // Today's date in service time plus `days`.
    std::chrono::sys_days Today(int days = 0) const;

    // The service-time date of a moment, and the moment a service-time date's clock shows
    // `afterMidnight`.
    static std::chrono::sys_days DateOf(SysSeconds moment);
    static SysSeconds MomentOf(std::chrono::sys_days date, std::chrono::minutes afterMidnight);
    static std::string DateText(std::chrono::sys_days date);
    static std::string DateText(SysSeconds moment);      // the service-time date of a moment
    static std::string DateTimeText(SysSeconds moment);  // in service time
    static std::string ClockText(SysSeconds moment);     // "HH:mm" in service time
    // An HTTP Date header value, "Mon, 15 Jan 2018 00:00:00 GMT".
    static std::string HttpDateText(SysSeconds moment);
    static std::optional<std::chrono::sys_days> ParseDate(std::string_view text);
    // A "yyyy-MM-dd HH:mm:ss" service-time text as a moment.
    static std::optional<SysSeconds> ParseDateTime(std::string_view text);
    // The service-time date of a browser's date text, "Mon Jan 15 2018 00:00:00 GMT+0800"
    // followed by anything (the zone's name); nothing when the text is not such a date or its
    // weekday does not fit.
    static std::optional<std::chrono::sys_days> ParseBrowserDate(std::string_view text);
    // The moment a service-time date begins, in milliseconds since the Unix epoch.
    static long long MidnightMillis(std::chrono::sys_days date);

private:
    std::atomic<long long> offsetMs_{0};
};

}  // namespace lunvex::sim
