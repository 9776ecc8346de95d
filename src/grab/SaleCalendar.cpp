/*
 * Works out when a travel date goes on sale and what the service's clock reads. OpensAt picks the
 * presale period and the sale hour under the mutex, and SaleOpensAt turns them into a UTC moment
 * that can be compared with Now. Now takes no lock of its own, as it reads only the pointer set at
 * construction.
 */
#include "grab/SaleCalendar.h"

#include "net/ClockOffsetEstimator.h"

namespace lunvex {

namespace {

constexpr std::chrono::hours kChinaOffset{8};

}  // namespace

std::chrono::system_clock::time_point SaleOpensAt(TravelDate date, int presaleDays,
                                                  std::chrono::minutes saleTime) {
    // The period counts the opening day itself ("15天（含当天）"): the last date on sale today is
    // today + presaleDays - 1.
    const std::chrono::sys_days day{AddDays(date, -(presaleDays - 1))};
    // sys_days counts from midnight UTC, so China's eight hours come off. The 20th with 15 days
    // and a sale time of 10:00 opens on the 6th at 02:00 UTC.
    return std::chrono::system_clock::time_point(day) + saleTime - kChinaOffset;
}

ServiceSaleCalendar::ServiceSaleCalendar(const ClockOffsetEstimator* serviceClock)
    : serviceClock_(serviceClock) {}

SaleCalendar::TimePoint ServiceSaleCalendar::Now() const {
    const TimePoint now = std::chrono::system_clock::now();
    if (serviceClock_ == nullptr) {
        return now;
    }
    const std::optional<ClockOffset> estimate = serviceClock_->Estimate();
    return estimate ? now + estimate->offset : now;
}

std::optional<SaleCalendar::TimePoint> ServiceSaleCalendar::OpensAt(
    TravelDate date, const Station& from, const SaleOpening& fallback) const {
    std::lock_guard lock(mutex_);
    // Period and hour are chosen separately, so a learned period can go with the journey's own
    // sale hour. With no hour from either, midnight stands in, the start of the opening day.
    const std::optional<int> days = presaleDays_ ? presaleDays_ : fallback.presaleDays;
    if (!days) {
        return std::nullopt;
    }
    const auto known = saleTimes_.find(from.code);
    const std::chrono::minutes saleTime = known != saleTimes_.end()
                                              ? known->second
                                              : fallback.saleTime.value_or(std::chrono::minutes(0));
    return SaleOpensAt(date, *days, saleTime);
}

void ServiceSaleCalendar::LearnPresaleDays(int days) {
    std::lock_guard lock(mutex_);
    presaleDays_ = days;
}

void ServiceSaleCalendar::SetSaleTime(const std::string& stationCode,
                                      std::chrono::minutes saleTime) {
    std::lock_guard lock(mutex_);
    saleTimes_[stationCode] = saleTime;
}

}  // namespace lunvex
