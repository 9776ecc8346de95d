/*
 * Derives the service's wall clock from the system clock, or from a replaceable source kept under
 * a mutex.
 */
#include "ui/ServiceTime.h"

#include <mutex>

namespace lunvex {
namespace {

std::mutex sourceMutex;
std::function<QDateTime()> momentSource;

QDateTime PresentMoment() {
    // The source is called with the lock held, so it must not itself call ServiceNow or
    // SetServiceMomentSource.
    std::lock_guard lock(sourceMutex);
    return momentSource ? momentSource() : QDateTime::currentDateTimeUtc();
}

}  // namespace

QDateTime ServiceWallClock(const QDateTime& moment) {
    const QDateTime china = moment.toUTC().addSecs(kServiceUtcOffsetSeconds);
    const QTime time = china.time();
    // Rebuilding the value drops the milliseconds and the UTC mark: 17:30:05.250 UTC on 1 January
    // becomes 01:30:05 on 2 January.
    return QDateTime(china.date(), QTime(time.hour(), time.minute(), time.second()));
}

QDateTime ServiceNow() {
    return ServiceWallClock(PresentMoment());
}

void SetServiceMomentSource(std::function<QDateTime()> source) {
    std::lock_guard lock(sourceMutex);
    momentSource = std::move(source);
}

QString ServiceTimeText(const std::string& serviceTime) {
    return QString::fromStdString(serviceTime) + QStringLiteral(" 北京时间");
}

}  // namespace lunvex
