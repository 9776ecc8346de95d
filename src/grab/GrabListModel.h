#pragma once
// The grab list: one row of nine texts per grab task, in the order the rows were added. Rows are
// appended and removed on the UI thread and read by grab workers; every access is guarded, and a
// reader always gets a whole row. The list view of the booking page mirrors it.
//
// A removed row keeps its place: row numbers never shift, so a worker, a row status or a done
// mark that names a row keeps naming the same one. Row() gives nothing for a removed row.

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lunvex {

// Cells: 车次, 出发站, 到达站, 出发日期, 乘车人, 乘客类型, 证件号码, 座位类型, 状态. The list keeps
// in 状态 only the mark of a row that is done (its order placed or handed to the user, in the
// words the row showed then); what a row shows while it grabs is the list view's alone.
using GrabRow = std::array<std::string, 9>;
inline constexpr int kGrabRowDoneCell = 8;

class GrabListModel {
public:
    using RowAddedHandler = std::function<void(int row, const GrabRow& cells)>;
    using ChangedHandler = std::function<void()>;

    // Appends a row and returns its 0-based index. The handlers run on the appending thread,
    // after the lock is released.
    int AppendRow(const GrabRow& cells);
    // Removes a row; false when there is no such row or it was removed already. The changed
    // handler runs on the removing thread, after the lock is released.
    bool RemoveRow(int row);
    // Marks the row done with `status`, or no longer done when `status` is empty; false when
    // there is no such row. The changed handler runs as for a removal.
    bool SetDoneStatus(int row, const std::string& status);
    // The number of row places, removed rows included.
    int RowCount() const;
    std::optional<GrabRow> Row(int row) const;
    // The rows that are not removed, in order.
    std::vector<GrabRow> Rows() const;
    void SetRowAddedHandler(RowAddedHandler handler);
    // Called after every append and removal.
    void SetChangedHandler(ChangedHandler handler);

private:
    mutable std::mutex mutex_;
    std::vector<std::optional<GrabRow>> rows_;  // nothing for a removed row
    RowAddedHandler rowAdded_;
    ChangedHandler changed_;
};

}  // namespace lunvex
