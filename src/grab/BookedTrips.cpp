#include "grab/BookedTrips.h"

namespace lunvex {

void BookedTrips::Add(const std::string& tripKey, int rowNumber) {
    std::lock_guard lock(mutex_);
    rows_.emplace(tripKey, rowNumber);
}

std::optional<int> BookedTrips::BookedBy(const std::string& tripKey) const {
    std::lock_guard lock(mutex_);
    const auto found = rows_.find(tripKey);
    return found == rows_.end() ? std::nullopt : std::optional<int>(found->second);
}

}  // namespace lunvex
