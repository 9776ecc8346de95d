#include "client/DateTextCache.h"

#include <charconv>
#include <chrono>

#include "client/TicketClient.h"

namespace lunvex {

DateTextCache& DateTextCache::Instance() {
    static DateTextCache* cache = new DateTextCache();  // worker threads may outlive statics
    return *cache;
}

std::string DateTextCache::TextFor(const std::string& millis) {
    if (std::optional<std::string> kept = Kept(millis)) {
        return *std::move(kept);
    }
    std::string text = TicketClient::MillisToDateText(millis);
    std::lock_guard lock(mutex_);
    if (texts_.size() >= kMostDates) {
        texts_.clear();
    }
    texts_.emplace(millis, text);
    return text;
}

void DateTextCache::Prepare(const std::string& isoDate) {
    const std::string millis = ChinaMidnightMillis(isoDate);
    if (!millis.empty()) {
        TextFor(millis);
    }
}

std::optional<std::string> DateTextCache::Kept(const std::string& millis) const {
    std::lock_guard lock(mutex_);
    const auto found = texts_.find(millis);
    if (found == texts_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string DateTextCache::ChinaMidnightMillis(const std::string& isoDate) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    if (isoDate.size() != 10 || isoDate[4] != '-' || isoDate[7] != '-') {
        return {};
    }
    const char* text = isoDate.data();
    const bool read = std::from_chars(text, text + 4, year).ptr == text + 4 &&
                      std::from_chars(text + 5, text + 7, month).ptr == text + 7 &&
                      std::from_chars(text + 8, text + 10, day).ptr == text + 10;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)};
    if (!read || !date.ok()) {
        return {};
    }
    using namespace std::chrono;
    const auto midnight = sys_days(date) - hours(8);
    return std::to_string(duration_cast<milliseconds>(midnight.time_since_epoch()).count());
}

}  // namespace lunvex
