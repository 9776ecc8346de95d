#include "grab/BookedTrips.h"

namespace lunvex {

void BookedTrips::Add(const std::string& tripKey, GrabRowId row) {
    std::lock_guard lock(mutex_);
    rows_.emplace(tripKey, row);
}

std::optional<GrabRowId> BookedTrips::BookedBy(const std::string& tripKey) const {
    std::lock_guard lock(mutex_);
    const auto found = rows_.find(tripKey);
    return found == rows_.end() ? std::nullopt : std::optional<GrabRowId>(found->second);
}

void BookedTrips::ForgetRow(GrabRowId row) {
    std::lock_guard lock(mutex_);
    std::erase_if(rows_, [row](const auto& trip) { return trip.second == row; });
}

}  // namespace lunvex
