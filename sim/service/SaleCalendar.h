#pragma once
// When the service opens each travel date for sale. The presale period counts the day a date
// opens, as the service counts it: with 15 days, today's sale opens the 15th day counting today
// (today + 14), at the sale time (China time) of the station the train leaves from; from then
// on the date stays on sale until it has passed. Every station without a sale time of its own
// opens at the common one. Not thread-safe: the service holds its lock while using it.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sim/service/ServiceClock.h"

namespace lunvex::sim {

class SaleCalendar {
public:
    static constexpr int kLongestPresale = 365;

    explicit SaleCalendar(int presaleDays) { SetPresaleDays(presaleDays); }

    // 1 to kLongestPresale days; other values are brought within.
    void SetPresaleDays(int days);
    int PresaleDays() const { return presaleDays_; }
    // Minutes after midnight, within the day.
    void SetSaleTime(std::chrono::minutes afterMidnight);
    std::chrono::minutes SaleTime() const { return saleTime_; }
    void SetStationSaleTime(const std::string& telecode, std::chrono::minutes afterMidnight);
    void ClearStationSaleTimes() { stationTimes_.clear(); }
    std::chrono::minutes SaleTimeOf(std::string_view telecode) const;

    // The moment `date`'s trains leaving `telecode` go on sale.
    SysSeconds OpeningOf(std::chrono::sys_days date, std::string_view telecode) const;
    bool OnSale(std::chrono::sys_days date, std::string_view telecode, SysSeconds now) const;

    // "08:30" as minutes after midnight; nothing unless it is such a time of day.
    static std::optional<std::chrono::minutes> ParseClock(std::string_view text);
    static std::string ClockText(std::chrono::minutes afterMidnight);

private:
    int presaleDays_ = 1;
    std::chrono::minutes saleTime_{0};
    std::map<std::string, std::chrono::minutes, std::less<>> stationTimes_;
};

}  // namespace lunvex::sim
