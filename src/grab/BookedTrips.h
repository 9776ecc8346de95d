#pragma once
// The trips (passenger, date, from and to station) whose order is placed or waits for the user's
// check, with the row that holds it. Shared by every worker of an engine: a row whose trip is
// booked by another row is an alternative that stops.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "grab/GrabRowId.h"

namespace lunvex {

class BookedTrips {
public:
    // Records `tripKey` as booked by the row `row`; a trip keeps its first row.
    void Add(const std::string& tripKey, GrabRowId row);
    // The row that booked `tripKey`, or nothing.
    std::optional<GrabRowId> BookedBy(const std::string& tripKey) const;
    // Forgets the trips the row booked: the user grabs it again on purpose (its order was
    // cancelled, say), and its alternatives may grab again too.
    void ForgetRow(GrabRowId row);

private:
    mutable std::mutex mutex_;
    std::map<std::string, GrabRowId> rows_;
};

}  // namespace lunvex
