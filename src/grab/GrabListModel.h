#pragma once
// The grab list: one row of nine texts per grab task, in the order the rows were added. Rows are
// appended on the UI thread and read by grab workers; every access is guarded, and a reader
// always gets a whole row. The list view of the booking page mirrors it.

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lunvex {

// Cells: 车次, 出发站, 到达站, 出发日期, 乘车人, 乘客类型, 证件号码, 座位类型, 状态.
using GrabRow = std::array<std::string, 9>;

class GrabListModel {
public:
    using RowAddedHandler = std::function<void(int row, const GrabRow& cells)>;

    // Appends a row and returns its 0-based index. The handler runs on the appending thread,
    // after the lock is released.
    int AppendRow(const GrabRow& cells);
    int RowCount() const;
    std::optional<GrabRow> Row(int row) const;
    void SetRowAddedHandler(RowAddedHandler handler);

private:
    mutable std::mutex mutex_;
    std::vector<GrabRow> rows_;
    RowAddedHandler rowAdded_;
};

}  // namespace lunvex
