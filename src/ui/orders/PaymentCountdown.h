#pragma once
// The payment countdown: the time left until an order's payment deadline, written as minutes
// and seconds without leading zeros ("29分5秒"). The clock is injectable so the countdown can be
// driven without waiting.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <string>

namespace lunvex {

// Milliseconds since the Unix epoch.
using MillisClock = std::function<qint64()>;

MillisClock SystemMillisClock();

// The service writes deadlines as China Standard Time wall-clock text ("2016-03-15 14:30:00",
// also accepted with "/" separators, without seconds or without a time of day). Returns the
// moment in milliseconds since the Unix epoch, or nothing when the text is not a date-time.
std::optional<qint64> ParsePayDeadline(const std::string& text);

struct CountdownStep {
    bool expired = false;  // the deadline has passed by a second or more, or is not a date-time
    QString text;          // the label text when not expired
};

// One tick: the whole seconds from `nowMillis` until the deadline, truncated toward zero.
CountdownStep CountdownAt(const std::string& deadlineText, qint64 nowMillis);

// "<minutes>分<seconds>秒" for a non-negative number of seconds.
QString CountdownText(qint64 remainingSeconds);

}  // namespace lunvex
