#include "sim/service/SaleCalendar.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace lunvex::sim {
namespace {

using namespace std::chrono;

constexpr minutes kDay{24 * 60};

minutes WithinTheDay(minutes time) {
    return std::clamp(time, minutes(0), kDay - minutes(1));
}

bool ReadTwoDigits(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return text.size() == 2 && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

void SaleCalendar::SetPresaleDays(int days) {
    presaleDays_ = std::clamp(days, 1, kLongestPresale);
}

void SaleCalendar::SetSaleTime(minutes afterMidnight) {
    saleTime_ = WithinTheDay(afterMidnight);
}

void SaleCalendar::SetStationSaleTime(const std::string& telecode, minutes afterMidnight) {
    stationTimes_[telecode] = WithinTheDay(afterMidnight);
}

minutes SaleCalendar::SaleTimeOf(std::string_view telecode) const {
    const auto found = stationTimes_.find(telecode);
    return found == stationTimes_.end() ? saleTime_ : found->second;
}

SysSeconds SaleCalendar::OpeningOf(sys_days date, std::string_view telecode) const {
    return ServiceClock::MomentOf(date - days(presaleDays_ - 1), SaleTimeOf(telecode));
}

bool SaleCalendar::OnSale(sys_days date, std::string_view telecode, SysSeconds now) const {
    return date >= ServiceClock::DateOf(now) && now >= OpeningOf(date, telecode);
}

std::optional<minutes> SaleCalendar::ParseClock(std::string_view text) {
    int hour = -1;
    int minute = -1;
    if (text.size() != 5 || text[2] != ':' || !ReadTwoDigits(text.substr(0, 2), hour) ||
        !ReadTwoDigits(text.substr(3), minute) || hour > 23 || minute > 59) {
        return std::nullopt;
    }
    return hours(hour) + minutes(minute);
}

std::string SaleCalendar::ClockText(minutes afterMidnight) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(afterMidnight.count() / 60),
                  static_cast<int>(afterMidnight.count() % 60));
    return text;
}

}  // namespace lunvex::sim
