#pragma once
// The service takes no further order while one is unpaid: once a journey's order is placed,
// every other journey of the engine queries on but orders nothing until the order is paid,
// cancelled or lapses. Shared by every worker of an engine; thread-safe.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "grab/GrabRowId.h"

namespace lunvex {

class UnpaidHold {
public:
    // The journey `journey` placed the unpaid order `orderId`.
    void Hold(GrabRowId journey, const std::string& orderId);
    // The unpaid order of another journey that holds `journey`, or nothing.
    std::optional<std::string> HeldFor(GrabRowId journey) const;
    // The order was paid, cancelled or lapsed; false when it held nothing.
    bool Release(const std::string& orderId);
    // Releases every order not among `unpaidOrderIds`; the released ones.
    std::vector<std::string> ReleaseUnlisted(const std::vector<std::string>& unpaidOrderIds);

private:
    mutable std::mutex mutex_;
    std::map<std::string, GrabRowId> orders_;  // unpaid order → the journey that placed it
};

}  // namespace lunvex
