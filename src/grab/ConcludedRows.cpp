/*
 * Keeps row numbers in a set under one mutex; adding a present number or forgetting an absent one
 * changes nothing.
 */
#include "grab/ConcludedRows.h"

namespace lunvex {

void ConcludedRows::Add(int rowNumber) {
    std::lock_guard lock(mutex_);
    rowNumbers_.insert(rowNumber);
}

bool ConcludedRows::Contains(int rowNumber) const {
    std::lock_guard lock(mutex_);
    return rowNumbers_.contains(rowNumber);
}

void ConcludedRows::Forget(int rowNumber) {
    std::lock_guard lock(mutex_);
    rowNumbers_.erase(rowNumber);
}

}  // namespace lunvex
