/*
 * Keeps the rows in numbered places under one mutex and tells two handlers about changes. Every
 * change follows the same path: alter the row under the lock, copy the handler, release the lock,
 * then call the copy. A handler can therefore read the list again without deadlocking on the
 * mutex, which is not recursive. Readers get copies, so nothing they hold changes under them.
 */
#include "grab/GrabListModel.h"

namespace lunvex {

namespace {

// What the saved list keeps of a state: kept states whole, any other as waiting.
RowState KeptPart(const RowState& state) {
    return state.IsKept() ? state : RowState{};
}

}  // namespace

int GrabListModel::AppendRow(const GrabRequest& request, const RowState& state) {
    RowAddedHandler added;
    ChangedHandler changed;
    int index = 0;
    const GrabListRow row{request, state};
    {
        std::lock_guard lock(mutex_);
        // Places emptied by a removal are not reused: with three places, one of them empty, the
        // new row gets index 3.
        rows_.emplace_back(row);
        index = static_cast<int>(rows_.size()) - 1;
        added = rowAdded_;
        changed = changed_;
    }
    if (added) {
        added(index, row);
    }
    if (changed) {
        changed();
    }
    return index;
}

// Takes no lock itself: the caller must hold mutex_ and drop the pointer before releasing it,
// since an append may move the rows in memory.
GrabListRow* GrabListModel::RowAt(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || !rows_[static_cast<size_t>(row)]) {
        return nullptr;
    }
    return &*rows_[static_cast<size_t>(row)];
}

bool GrabListModel::RemoveRow(int row) {
    ChangedHandler changed;
    {
        std::lock_guard lock(mutex_);
        if (RowAt(row) == nullptr) {
            return false;
        }
        // Empties the place instead of erasing it, so later rows keep their numbers; a second
        // removal finds nothing and returns false.
        rows_[static_cast<size_t>(row)].reset();
        changed = changed_;
    }
    if (changed) {
        changed();
    }
    return true;
}

bool GrabListModel::SetState(int row, const RowState& state) {
    ChangedHandler changed;
    {
        std::lock_guard lock(mutex_);
        GrabListRow* target = RowAt(row);
        // Check and write share one lock, so two threads cannot both move the row on from the same
        // old state.
        if (target == nullptr || !CanMoveRow(target->state.status, state.status)) {
            return false;
        }
        // Must be compared before the assignment below. A move between two states that are not
        // kept compares equal, as both reduce to a default RowState, and the changed handler stays
        // silent.
        const bool keptChanged = !(KeptPart(target->state) == KeptPart(state));
        target->state = state;
        if (keptChanged) {
            changed = changed_;
        }
    }
    if (changed) {
        changed();
    }
    return true;
}

int GrabListModel::RowCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(rows_.size());
}

std::optional<GrabListRow> GrabListModel::Row(int row) const {
    std::lock_guard lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return std::nullopt;
    }
    return rows_[static_cast<size_t>(row)];
}

std::optional<GrabRequest> GrabListModel::Request(int row) const {
    // Row() takes the lock, so this must not hold it as well.
    const std::optional<GrabListRow> found = Row(row);
    return found ? std::optional<GrabRequest>(found->request) : std::nullopt;
}

std::optional<RowState> GrabListModel::State(int row) const {
    const std::optional<GrabListRow> found = Row(row);
    return found ? std::optional<RowState>(found->state) : std::nullopt;
}

std::vector<GrabListRow> GrabListModel::Rows() const {
    std::lock_guard lock(mutex_);
    std::vector<GrabListRow> rows;
    for (const std::optional<GrabListRow>& row : rows_) {
        if (row) {
            rows.push_back(*row);
        }
    }
    return rows;
}

void GrabListModel::SetRowAddedHandler(RowAddedHandler handler) {
    std::lock_guard lock(mutex_);
    rowAdded_ = std::move(handler);
}

void GrabListModel::SetChangedHandler(ChangedHandler handler) {
    std::lock_guard lock(mutex_);
    // A change that copied the old handler beforehand may still call it after this returns.
    changed_ = std::move(handler);
}

}  // namespace lunvex
