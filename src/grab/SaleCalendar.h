#pragma once
// When a travel date goes on sale, and the clock that says whether it has: the day the service's
// presale period (counting that day) first reaches the date, at the departure station's sale
// hour, China time (UTC+8). The
// engine asks its calendar before each query of a date, so a test drives a calendar of its own
// instead of waiting for a real opening.

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "client/Station.h"
#include "grab/GrabJourney.h"
#include "util/TravelDate.h"

namespace lunvex {

class ClockOffsetEstimator;

// The moment `date` opens for sale with a presale period of `presaleDays` and the sale hour
// `saleTime` (after midnight, China time).
std::chrono::system_clock::time_point SaleOpensAt(TravelDate date, int presaleDays,
                                                  std::chrono::minutes saleTime);

class SaleCalendar {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~SaleCalendar() = default;

    // The service's clock now.
    virtual TimePoint Now() const = 0;
    // When `date` goes on sale from the station `from`, what the service told taking precedence
    // over the journey's `fallback`; nothing when neither says the presale period.
    virtual std::optional<TimePoint> OpensAt(TravelDate date, const Station& from,
                                             const SaleOpening& fallback) const = 0;
    // The service named its presale period (a query for a date outside it did).
    virtual void LearnPresaleDays(int days) = 0;
};

// The service's calendar on the service's clock: the local clock corrected by the estimate of
// the service's, when one is given and known. Thread-safe.
class ServiceSaleCalendar : public SaleCalendar {
public:
    explicit ServiceSaleCalendar(const ClockOffsetEstimator* serviceClock = nullptr);

    TimePoint Now() const override;
    std::optional<TimePoint> OpensAt(TravelDate date, const Station& from,
                                     const SaleOpening& fallback) const override;
    void LearnPresaleDays(int days) override;
    // The sale hour of the station with telegraph code `stationCode`, as the service tells it.
    void SetSaleTime(const std::string& stationCode, std::chrono::minutes saleTime);

private:
    const ClockOffsetEstimator* serviceClock_;
    mutable std::mutex mutex_;  // guards the two below
    std::optional<int> presaleDays_;
    std::map<std::string, std::chrono::minutes> saleTimes_;
};

}  // namespace lunvex
