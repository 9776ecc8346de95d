#pragma once
// The queue-count step's date text per train date, made by the script engine once and kept, so
// that an order attempt does not wait for the engine: the grab's first query of a travel date
// makes the text for it, long before tickets appear. The texts are those MillisToDateText gives.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "util/TravelDate.h"

namespace lunvex {

class DateTextCache {
public:
    static DateTextCache& Instance();

    // The text for the booking page's train date (its midnight in milliseconds, as text); made
    // and kept now when it is not kept yet.
    std::string TextFor(const std::string& millis);
    // Makes the text for a travel date ahead of its order: the page gives that day's midnight
    // in China Standard Time. Nothing for a date the calendar does not have.
    void Prepare(TravelDate date);
    std::optional<std::string> Kept(const std::string& millis) const;

    // The millisecond text of the day's midnight in China Standard Time; empty for a date the
    // calendar does not have.
    static std::string ChinaMidnightMillis(TravelDate date);

private:
    static constexpr std::size_t kMostDates = 64;

    mutable std::mutex mutex_;
    std::map<std::string, std::string> texts_;
};

}  // namespace lunvex
