#pragma once
// The grab list: one journey, its row's state and what grabbing learnt of it per row, in the order
// the rows were added. Rows are appended and removed on the UI thread and read by grab workers;
// every access is guarded, and a reader always gets a whole row. The row's state lives here alone:
// the list view, the buttons, the log and the saved file render it.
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

#include "grab/GrabJourney.h"
#include "grab/GrabRequest.h"
#include "grab/GrabRowId.h"
#include "grab/JourneyProgress.h"
#include "grab/RowState.h"

namespace lunvex {

struct GrabListRow {
    GrabRowId id;
    GrabJourney journey;
    RowState state;
    JourneyProgress progress{};  // live only: never saved, empty after a restart
};

// One change of the list: the row as it is after it (as it was, for a removal).
struct GrabListChange {
    // kProgressChanged: only the row's progress moved (never kept); kJourneyChanged: a
    // traveller joined the row's journey.
    enum class Kind { kAdded, kRemoved, kStateChanged, kProgressChanged, kJourneyChanged };
    Kind kind = Kind::kStateChanged;
    GrabListRow row;
    bool keptChanged = false;  // what the saved list keeps of the row changed
};

class GrabListModel {
public:
    // Runs under the list's lock, on the changing thread, in the order the changes were made: it
    // must be quick and must not call the list.
    using ChangeHandler = std::function<void(const GrabListChange& change)>;

    GrabRowId AppendJourney(const GrabJourney& journey, const RowState& state = {});
    // The journey of one request: AppendJourney(JourneyOf(request), state).
    GrabRowId AppendRow(const GrabRequest& request, const RowState& state = {});
    // The request's passenger joins the waiting journey of the same single date, train,
    // stations, classes and ticket purpose that has room (kMaxJourneyTravellers), so a party
    // booked one passenger at a time is one order; else the request is a journey of its own.
    // A passenger already travelling in such a journey adds nothing: its id comes back.
    GrabRowId AppendToParty(const GrabRequest& request);
    // The same for a booked journey of one traveller; a journey of several is appended as it is.
    GrabRowId AppendToParty(const GrabJourney& journey);
    // Removes a row; false when there is no such row (or it was removed already).
    bool RemoveRow(GrabRowId id);
    // Moves the row to `state` when the transition table allows it; false otherwise or when
    // there is no such row.
    bool SetState(GrabRowId id, const RowState& state);
    // Applies `update` to the row's progress and tells the change when it changed anything;
    // false when there is no such row. `update` runs under the list's lock.
    bool UpdateProgress(GrabRowId id, const std::function<void(JourneyProgress&)>& update);
    int RowCount() const;
    std::optional<GrabListRow> Row(GrabRowId id) const;
    std::optional<GrabJourney> Journey(GrabRowId id) const;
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
