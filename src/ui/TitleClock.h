#pragma once
// The title clock: the window caption with the version and the current local date and time.

#include <QDateTime>
#include <QString>

namespace lunvex {

// "2016年3月5日14时7分9秒": the date and the time to the second, without leading zeros
// ("14时7分0秒" on the minute).
QString ClockText(const QDateTime& moment);

// "Lunvex 当前版本：V1.0", 11 spaces and the clock text.
QString TitleWithClock(const QDateTime& moment);

}  // namespace lunvex
