#include "ui/TitleClock.h"

namespace lunvex {

QString ClockText(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    QString text =
        QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
    // Always to the second: a clock that drops "0秒" on the minute (and more on the hour) jumps
    // in width and reads as a different kind of time.
    text += QStringLiteral("%1时%2分%3秒").arg(time.hour()).arg(time.minute()).arg(time.second());
    return text;
}

QString TitleWithClock(const QDateTime& moment) {
    return QStringLiteral("Lunvex 当前版本：V1.0") + QString(11, QLatin1Char(' ')) +
           ClockText(moment);
}

}  // namespace lunvex
