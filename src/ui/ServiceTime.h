#pragma once
// The service's clock: China Standard Time (UTC+8), whatever the machine's own time zone. The
// dates the service judges (today, the travel date, the date checks) follow it; the title clock
// stays local.

#include <QDateTime>
#include <QString>
#include <functional>
#include <string>

namespace lunvex {

inline constexpr int kServiceUtcOffsetSeconds = 8 * 3600;

// The service's wall-clock time for a moment, to the second, as a plain date and time (the
// form the date pickers hold and compare).
QDateTime ServiceWallClock(const QDateTime& moment);

// The service's wall-clock time now.
QDateTime ServiceNow();

// A service time as shown to the user, naming its clock: "2026-01-02 10:30:00 北京时间".
QString ServiceTimeText(const std::string& serviceTime);

// Tests: the source of the present moment (empty: the system clock).
void SetServiceMomentSource(std::function<QDateTime()> source);

}  // namespace lunvex
