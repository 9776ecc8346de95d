#pragma once
// Travel dates written as the tests read best: TestDate("2026-12-15").

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "util/TravelDate.h"

namespace lunvex::testing {

// The date of a "yyyy-MM-dd" text; a text that is no date is a fault of the test itself.
inline TravelDate TestDate(std::string_view text) {
    const std::optional<TravelDate> date = ReadDateText(text);
    if (!date) {
        throw std::invalid_argument("not a date: " + std::string(text));
    }
    return *date;
}

}  // namespace lunvex::testing
