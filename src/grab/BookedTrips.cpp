/*
 * Keeps a mutex-guarded map from trip key to booking row; a key has one row, but a row may hold
 * several keys.
 */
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

void BookedTrips::ForgetRow(int rowNumber) {
    std::lock_guard lock(mutex_);
    // The map is ordered by trip, so finding a row's trips means checking every entry.
    std::erase_if(rows_, [rowNumber](const auto& trip) { return trip.second == rowNumber; });
}

}  // namespace lunvex
