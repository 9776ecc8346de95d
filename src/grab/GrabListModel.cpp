#include "grab/GrabListModel.h"

namespace lunvex {

int GrabListModel::AppendRow(const GrabRow& cells) {
    RowAddedHandler handler;
    int index = 0;
    {
        std::lock_guard lock(mutex_);
        rows_.push_back(cells);
        index = static_cast<int>(rows_.size()) - 1;
        handler = rowAdded_;
    }
    if (handler) {
        handler(index, cells);
    }
    return index;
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

void GrabListModel::SetRowAddedHandler(RowAddedHandler handler) {
    std::lock_guard lock(mutex_);
    rowAdded_ = std::move(handler);
}

}  // namespace lunvex
