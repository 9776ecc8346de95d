/*
 * Works out the time left until a payment deadline. ParsePayDeadline turns the service's text into
 * epoch milliseconds, and CountdownAt subtracts the caller's current time and has CountdownText
 * format the rest. No state is kept between ticks, so the deadline text is parsed again on each
 * one.
 */
#include "ui/orders/PaymentCountdown.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace lunvex {

namespace {

constexpr int kChinaStandardTimeOffsetSeconds = 8 * 3600;

}  // namespace

MillisClock SystemMillisClock() {
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

std::optional<qint64> ParsePayDeadline(const std::string& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromStdString(text));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    // Groups that did not match convert to 0, so a bare date means 00:00:00 of that day.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    // The pattern checks only digit counts; month 13 or hour 24 is turned away here.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, kChinaStandardTimeOffsetSeconds)
        .toMSecsSinceEpoch();
}

QString CountdownText(qint64 remainingSeconds) {
    // Minutes are not carried into hours: 1745 seconds give 29 and 5, and 3700 give 61 and 40.
    const qint64 minutes = remainingSeconds / 60;
    const qint64 seconds = remainingSeconds - 60 * minutes;
    return QStringLiteral("%1分%2秒").arg(minutes).arg(seconds);
}

CountdownStep CountdownAt(const std::string& deadlineText, qint64 nowMillis) {
    const std::optional<qint64> deadline = ParsePayDeadline(deadlineText);
    if (!deadline) {
        return {.expired = true, .text = {}};
    }
    const qint64 remainingSeconds = (*deadline - nowMillis) / 1000;  // truncates toward zero
    // At 999 ms past the deadline the quotient is still 0 and "0分0秒" is shown; at 1000 ms it is -1
    // and the countdown has expired.
    if (remainingSeconds < 0) {
        return {.expired = true, .text = {}};
    }
    return {.expired = false, .text = CountdownText(remainingSeconds)};
}

}  // namespace lunvex
