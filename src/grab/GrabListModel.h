#pragma once
// The grab list: one request and its row's state per row, in the order the rows were added. Rows
// are appended and removed on the UI thread and read by grab workers; every access is guarded,
// and a reader always gets a whole row. The row's state lives here alone: the list view, the
// buttons, the log and the saved file render it.
//
// Every row has an id (GrabRowId) for its whole life; a removed row is gone, and what names rows
// (workers, parties, booked trips, the view) names them by id, never by place.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "grab/GrabRequest.h"
#include "grab/GrabRowId.h"
#include "grab/RowState.h"

namespace lunvex {

struct GrabListRow {
    GrabRowId id;
    GrabRequest request;
    RowState state;
};

// One change of the list: the row as it is after it (as it was, for a removal).
struct GrabListChange {
    enum class Kind { kAdded, kRemoved, kStateChanged };
    Kind kind = Kind::kStateChanged;
    GrabListRow row;
    bool keptChanged = false;  // what the saved list keeps of the row changed
};

class GrabListModel {
public:
    // Runs under the list's lock, on the changing thread, in the order the changes were made: it
    // must be quick and must not call the list.
    using ChangeHandler = std::function<void(const GrabListChange& change)>;

    GrabRowId AppendRow(const GrabRequest& request, const RowState& state = {});
    // Removes a row; false when there is no such row (or it was removed already).
    bool RemoveRow(GrabRowId id);
    // Moves the row to `state` when the transition table allows it; false otherwise or when
    // there is no such row.
    bool SetState(GrabRowId id, const RowState& state);
    int RowCount() const;
    std::optional<GrabListRow> Row(GrabRowId id) const;
    std::optional<GrabRequest> Request(GrabRowId id) const;
    std::optional<RowState> State(GrabRowId id) const;
    // The rows, in order.
    std::vector<GrabListRow> Rows() const;

    // Every change reaches every handler; the returned key takes it away again.
    int AddChangeHandler(ChangeHandler handler);
    void RemoveChangeHandler(int key);

private:
    GrabListRow* RowAt(GrabRowId id);
    const GrabListRow* RowAt(GrabRowId id) const;
    void Tell(const GrabListChange& change) const;  // with the lock held

    mutable std::mutex mutex_;
    std::vector<GrabListRow> rows_;
    std::unordered_map<GrabRowId, std::size_t> places_;  // each row's index in rows_
    std::uint64_t lastId_ = 0;
    std::map<int, ChangeHandler> handlers_;
    int lastHandlerKey_ = 0;
};

}  // namespace lunvex
