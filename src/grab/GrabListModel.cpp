#include "grab/GrabListModel.h"

namespace lunvex {

int GrabListModel::AppendRow(const GrabRow& cells) {
    RowAddedHandler added;
    ChangedHandler changed;
    int index = 0;
    {
        std::lock_guard lock(mutex_);
        rows_.emplace_back(cells);
        index = static_cast<int>(rows_.size()) - 1;
        added = rowAdded_;
        changed = changed_;
    }
    if (added) {
        added(index, cells);
    }
    if (changed) {
        changed();
    }
    return index;
}

bool GrabListModel::RemoveRow(int row) {
    ChangedHandler changed;
    {
        std::lock_guard lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size()) || !rows_[static_cast<size_t>(row)]) {
            return false;
        }
        rows_[static_cast<size_t>(row)].reset();
        changed = changed_;
    }
    if (changed) {
        changed();
    }
    return true;
}

bool GrabListModel::SetDoneStatus(int row, const std::string& status) {
    ChangedHandler changed;
    {
        std::lock_guard lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size()) || !rows_[static_cast<size_t>(row)]) {
            return false;
        }
        std::string& cell = (*rows_[static_cast<size_t>(row)])[kGrabRowDoneCell];
        if (cell == status) {
            return true;
        }
        cell = status;
        changed = changed_;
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

std::optional<GrabRow> GrabListModel::Row(int row) const {
    std::lock_guard lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return std::nullopt;
    }
    return rows_[static_cast<size_t>(row)];
}

std::vector<GrabRow> GrabListModel::Rows() const {
    std::lock_guard lock(mutex_);
    std::vector<GrabRow> rows;
    for (const std::optional<GrabRow>& row : rows_) {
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
    changed_ = std::move(handler);
}

}  // namespace lunvex
