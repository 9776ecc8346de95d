#include "grab/UnpaidHold.h"

#include <algorithm>

namespace lunvex {

void UnpaidHold::Hold(GrabRowId journey, const std::string& orderId) {
    std::lock_guard lock(mutex_);
    orders_[orderId] = journey;
}

std::optional<std::string> UnpaidHold::HeldFor(GrabRowId journey) const {
    std::lock_guard lock(mutex_);
    for (const auto& [orderId, holder] : orders_) {
        if (holder != journey) {
            return orderId;
        }
    }
    return std::nullopt;
}

bool UnpaidHold::Release(const std::string& orderId) {
    std::lock_guard lock(mutex_);
    return orders_.erase(orderId) > 0;
}

std::vector<std::string> UnpaidHold::ReleaseUnlisted(
    const std::vector<std::string>& unpaidOrderIds) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> released;
    std::erase_if(orders_, [&](const auto& entry) {
        const bool listed = std::find(unpaidOrderIds.begin(), unpaidOrderIds.end(), entry.first) !=
                            unpaidOrderIds.end();
        if (!listed) {
            released.push_back(entry.first);
        }
        return !listed;
    });
    return released;
}

}  // namespace lunvex
