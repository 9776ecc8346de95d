/*
 * Formats a moment as Chinese date and time text for the window caption, reading its fields as
 * given, without converting the time zone.
 */
#include "ui/TitleClock.h"

namespace lunvex {

QString ClockText(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    QString text =
        QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
    // Testing the smallest part first keeps zeros in between: 14:00:09 gives 14时0分9秒, while
    // 14:07:00 gives 14时7分.
    if (time.second() != 0) {
        text +=
            QStringLiteral("%1时%2分%3秒").arg(time.hour()).arg(time.minute()).arg(time.second());
    } else if (time.minute() != 0) {
        text += QStringLiteral("%1时%2分").arg(time.hour()).arg(time.minute());
    } else if (time.hour() != 0) {
        text += QStringLiteral("%1时").arg(time.hour());
    }
    return text;
}

QString TitleWithClock(const QDateTime& moment) {
    return QStringLiteral("Lunvex 当前版本：V1.0") + QString(11, QLatin1Char(' ')) +
           ClockText(moment);
}

}  // namespace lunvex
