#pragma once
// The title clock: the window caption with the version and the current local date and time.

#include <QDateTime>
#include <QString>

namespace lunvex {

// "2016年3月5日14时7分9秒": the date without leading zeros, then the time down to its last
// part that is not 0 (no seconds when they are 0, no minutes either when those are 0 too, and no
// time at all at midnight).
QString ClockText(const QDateTime& moment);

// "Lunvex 当前版本：V1.0", 11 spaces and the clock text.
QString TitleWithClock(const QDateTime& moment);

}  // namespace lunvex
