#pragma once
// The grab-list rows that are done: their order was placed, or it waits for the user's hand
// check. Grabbing never starts such a row again by itself; only the user can ask for it.
// Shared by the engine's dispatcher, its workers and the UI thread; every access is guarded.

#include <mutex>
#include <set>

namespace lunvex {

class ConcludedRows {
public:
    // `rowNumber` counts grab-list rows from 1.
    void Add(int rowNumber);
    bool Contains(int rowNumber) const;
    void Forget(int rowNumber);

private:
    mutable std::mutex mutex_;
    std::set<int> rowNumbers_;
};

}  // namespace lunvex
