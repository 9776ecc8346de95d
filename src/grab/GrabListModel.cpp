/*
 * Holds the list as a vector of rows in order plus a map from row id to index, both guarded by one
 * mutex. A change is written into the rows first and then told to the handlers with the lock still
 * held, so they hear changes in the order made. The mutex is not recursive, so RowAt and Tell take
 * no lock and count on their caller holding it. Readers get copies, never references into the
 * vector.
 */
#include "grab/GrabListModel.h"

#include <algorithm>
#include <utility>

namespace lunvex {

namespace {

// What the saved list keeps of a state: kept states whole, any other as waiting.
RowState KeptPart(const RowState& state) {
    // Two states that are not kept both become the default state here, so SetState finds them
    // equal and reports no kept change for a move between them.
    return state.IsKept() ? state : RowState{};
}

}  // namespace

GrabRowId GrabListModel::AppendRow(const GrabRequest& request, const RowState& state) {
    return AppendJourney(JourneyOf(request), state);
}

namespace {

// Whether `added`, a journey of one traveller, travels as `journey` does.
bool SameParty(const GrabJourney& journey, const GrabJourney& added) {
    // A departure window on either side rules out a match, even when both windows are the same.
    return journey.dates == added.dates && journey.trains == added.trains &&
           journey.seatClasses == added.seatClasses && journey.queryPairs == added.queryPairs &&
           journey.saleOpening == added.saleOpening && !journey.window && !added.window &&
           journey.IsStudent() == added.IsStudent();
}

bool Travels(const GrabJourney& journey, const JourneyTraveller& traveller) {
    // Only the passenger is compared, so the same person with other seat wishes still counts as
    // travelling.
    return std::any_of(
        journey.travellers.begin(), journey.travellers.end(),
        [&](const JourneyTraveller& t) { return t.passenger == traveller.passenger; });
}

}  // namespace

GrabRowId GrabListModel::AppendToParty(const GrabRequest& request) {
    return AppendToParty(JourneyOf(request));
}

GrabRowId GrabListModel::AppendToParty(const GrabJourney& added) {
    if (added.travellers.size() != 1) {
        return AppendJourney(added);
    }
    {
        // The block ends before the final AppendJourney, which locks the same mutex and would
        // otherwise deadlock.
        std::lock_guard lock(mutex_);
        const JourneyTraveller& traveller = added.travellers.front();
        // Rows of any status are searched for the passenger before any joining. In a single pass,
        // a passenger already in row 2 would be added to a waiting row 1 with room and travel
        // twice.
        for (const GrabListRow& row : rows_) {
            if (SameParty(row.journey, added) && Travels(row.journey, traveller)) {
                return row.id;  // the passenger travels in it already
            }
        }
        for (GrabListRow& row : rows_) {
            if (row.state.status == RowStatus::kWaiting && SameParty(row.journey, added) &&
                row.journey.travellers.size() < kMaxJourneyTravellers) {
                row.journey.travellers.push_back(traveller);
                Tell({GrabListChange::Kind::kJourneyChanged, row, true});
                return row.id;
            }
        }
    }
    return AppendJourney(added);
}

GrabRowId GrabListModel::AppendJourney(const GrabJourney& journey, const RowState& state) {
    std::lock_guard lock(mutex_);
    const GrabRowId id{++lastId_};
    // The size before push_back is the index the new row gets. Ids start at 1 and are not reused
    // after a removal.
    places_.emplace(id, rows_.size());
    rows_.push_back(GrabListRow{id, journey, state, {}});
    Tell({GrabListChange::Kind::kAdded, rows_.back(), true});
    return id;
}

GrabListRow* GrabListModel::RowAt(GrabRowId id) {
    const auto found = places_.find(id);
    // The pointer holds only under the lock and until rows_ next grows or shrinks.
    return found == places_.end() ? nullptr : &rows_[found->second];
}

const GrabListRow* GrabListModel::RowAt(GrabRowId id) const {
    const auto found = places_.find(id);
    return found == places_.end() ? nullptr : &rows_[found->second];
}

bool GrabListModel::RemoveRow(GrabRowId id) {
    std::lock_guard lock(mutex_);
    const auto found = places_.find(id);
    if (found == places_.end()) {
        return false;
    }
    const std::size_t place = found->second;
    // Moved out before the erase, because the handlers are given the row as it was.
    GrabListRow removed = std::move(rows_[place]);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(place));
    places_.erase(found);
    // The erase shifts later rows down by one, so their indexes are rewritten: with four rows and
    // place 1 removed, places 2 and 3 become 1 and 2.
    for (std::size_t later = place; later < rows_.size(); ++later) {
        places_[rows_[later].id] = later;
    }
    Tell({GrabListChange::Kind::kRemoved, std::move(removed), true});
    return true;
}

bool GrabListModel::SetState(GrabRowId id, const RowState& state) {
    std::lock_guard lock(mutex_);
    GrabListRow* target = RowAt(id);
    if (target == nullptr || !CanMoveRow(target->state.status, state.status)) {
        return false;
    }
    // Compared before the assignment below, which overwrites the old state.
    const bool keptChanged = !(KeptPart(target->state) == KeptPart(state));
    target->state = state;
    Tell({GrabListChange::Kind::kStateChanged, *target, keptChanged});
    return true;
}

int GrabListModel::RowCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(rows_.size());
}

std::optional<GrabListRow> GrabListModel::Row(GrabRowId id) const {
    std::lock_guard lock(mutex_);
    const GrabListRow* row = RowAt(id);
    return row != nullptr ? std::optional<GrabListRow>(*row) : std::nullopt;
}

std::optional<GrabJourney> GrabListModel::Journey(GrabRowId id) const {
    std::lock_guard lock(mutex_);
    const GrabListRow* row = RowAt(id);
    return row != nullptr ? std::optional<GrabJourney>(row->journey) : std::nullopt;
}

bool GrabListModel::UpdateProgress(GrabRowId id,
                                   const std::function<void(JourneyProgress&)>& update) {
    std::lock_guard lock(mutex_);
    GrabListRow* target = RowAt(id);
    if (target == nullptr) {
        return false;
    }
    // The update works on a copy, so an unchanged result is noticed and tells nobody, and an
    // update that throws leaves the row as it was.
    JourneyProgress progress = target->progress;
    update(progress);
    if (progress == target->progress) {
        return true;
    }
    target->progress = std::move(progress);
    Tell({GrabListChange::Kind::kProgressChanged, *target, false});
    return true;
}

std::optional<RowState> GrabListModel::State(GrabRowId id) const {
    std::lock_guard lock(mutex_);
    const GrabListRow* row = RowAt(id);
    return row != nullptr ? std::optional<RowState>(row->state) : std::nullopt;
}

std::vector<GrabListRow> GrabListModel::Rows() const {
    std::lock_guard lock(mutex_);
    return rows_;
}

int GrabListModel::AddChangeHandler(ChangeHandler handler) {
    std::lock_guard lock(mutex_);
    handlers_.emplace(++lastHandlerKey_, std::move(handler));
    return lastHandlerKey_;
}

void GrabListModel::RemoveChangeHandler(int key) {
    std::lock_guard lock(mutex_);
    // An unknown key removes nothing. Since Tell runs under this lock, the handler is neither
    // running nor called again once this returns.
    handlers_.erase(key);
}

void GrabListModel::Tell(const GrabListChange& change) const {
    // Keys only rise and the map is sorted, so handlers run in the order they were added.
    for (const auto& [key, handler] : handlers_) {
        handler(change);
    }
}

}  // namespace lunvex
