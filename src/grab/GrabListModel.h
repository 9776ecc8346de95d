#pragma once
// The grab list: one request and its row's state per row, in the order the rows were added. Rows
// are appended and removed on the UI thread and read by grab workers; every access is guarded,
// and a reader always gets a whole row. The row's state lives here alone: the list view, the
// buttons, the log and the saved file render it.
//
// A removed row keeps its place: row numbers never shift, so a worker or a state that names a
// row keeps naming the same one. Row() gives nothing for a removed row.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "grab/GrabRequest.h"
#include "grab/RowState.h"

namespace lunvex {

struct GrabListRow {
    GrabRequest request;
    RowState state;
};

class GrabListModel {
public:
    using RowAddedHandler = std::function<void(int row, const GrabListRow& added)>;
    using ChangedHandler = std::function<void()>;

    // Appends a row and returns its 0-based index. The handlers run on the appending thread,
    // after the lock is released.
    int AppendRow(const GrabRequest& request, const RowState& state = {});
    // Removes a row; false when there is no such row or it was removed already. The changed
    // handler runs on the removing thread, after the lock is released.
    bool RemoveRow(int row);
    // Moves the row to `state` when the transition table allows it; false otherwise or when
    // there is no such row. The changed handler runs, as for a removal, when what the saved
    // list keeps of the row changed.
    bool SetState(int row, const RowState& state);
    // The number of row places, removed rows included.
    int RowCount() const;
    std::optional<GrabListRow> Row(int row) const;
    std::optional<GrabRequest> Request(int row) const;
    std::optional<RowState> State(int row) const;
    // The rows that are not removed, in order.
    std::vector<GrabListRow> Rows() const;
    void SetRowAddedHandler(RowAddedHandler handler);
    // Called after every append, removal and change of a kept state.
    void SetChangedHandler(ChangedHandler handler);

private:
    GrabListRow* RowAt(int row);

    mutable std::mutex mutex_;
    std::vector<std::optional<GrabListRow>> rows_;  // nothing for a removed row
    RowAddedHandler rowAdded_;
    ChangedHandler changed_;
};

}  // namespace lunvex
