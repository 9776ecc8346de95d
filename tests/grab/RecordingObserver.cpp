/*
 * Keeps two histories for tests under one mutex: the engine events told to OnGrabEvent, and the
 * row changes of a watched list told to RecordChange. Both append and then notify the condition
 * variable, so a test thread sleeping in a WaitFor method looks again after each record. The waits
 * test the recorded history rather than the wake-up itself, so something recorded before the wait
 * began still counts. Getters hand out copies; the helpers without a lock of their own expect the
 * caller to hold it.
 */
#include "RecordingObserver.h"

#include <algorithm>
#include <chrono>

#include "ui/grab/GrabLogLines.h"

namespace lunvex::testing {

// The handler captures this, so the key is kept for the destructor to unregister it. Rows already
// in the list are not picked up: only changes from here on reach shownRows_.
RecordingObserver::RecordingObserver(GrabListModel& list) : list_(&list) {
    handlerKey_ = list.AddChangeHandler([this](const GrabListChange& c) { RecordChange(c); });
}

// The pointer is null after default construction; such an observer sees no list, and its row
// histories stay empty.
RecordingObserver::~RecordingObserver() {
    if (list_ != nullptr) {
        list_->RemoveChangeHandler(handlerKey_);
    }
}

void RecordingObserver::RecordChange(const GrabListChange& change) {
    std::lock_guard lock(mutex_);
    switch (change.kind) {
        case GrabListChange::Kind::kAdded:
            shownRows_.push_back(change.row.id);
            break;
        case GrabListChange::Kind::kRemoved:
            // Erasing closes the gap, so the rows behind the removed one are numbered one lower in
            // texts recorded later.
            std::erase(shownRows_, change.row.id);
            break;
        case GrabListChange::Kind::kStateChanged:
            // The text is made now, not when a test asks, so a row number in it stays as it was at
            // the move.
            rowStatuses_.emplace_back(change.row.id, StatusText(change.row.state));
            break;
        case GrabListChange::Kind::kProgressChanged:
        case GrabListChange::Kind::kJourneyChanged:
            break;
    }
    changed_.notify_all();
}

// Rows are numbered as the list shows them when the state is recorded.
std::string RecordingObserver::StatusText(const RowState& state) const {
    return RowStateText(state, [this](GrabRowId id) {
        const auto found = std::find(shownRows_.begin(), shownRows_.end(), id);
        // An id at index 2 gives 3; an id no longer in the list gives 0.
        return found == shownRows_.end() ? 0 : static_cast<int>(found - shownRows_.begin()) + 1;
    });
}

void RecordingObserver::SetLogHook(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(mutex_);
    logHook_ = std::move(hook);
}

void RecordingObserver::OnGrabEvent(const GrabEvent& event) {
    const std::vector<std::string> lines = GrabLogLines(event);
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(mutex_);
        // The hook is copied so that it runs without the lock; the mutex is not recursive, and a
        // hook calling a getter or SetLogHook would otherwise deadlock.
        hook = logHook_;
    }
    if (hook) {
        for (const std::string& line : lines) {
            hook(line);
        }
    }
    // Event and lines go in under one lock, so a waiter never sees the one without the other. A
    // hook that blocks holds back both.
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    logLines_.insert(logLines_.end(), lines.begin(), lines.end());
    changed_.notify_all();
}

std::vector<GrabEvent> RecordingObserver::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::optional<bool> RecordingObserver::RunningNow() const {
    // Searched from the newest event, so after start, stop, start the answer is true.
    for (auto event = events_.rbegin(); event != events_.rend(); ++event) {
        if (std::holds_alternative<GrabStarted>(*event)) {
            return true;
        }
        if (std::holds_alternative<GrabStopped>(*event) ||
            std::holds_alternative<GrabEnded>(*event)) {
            return false;
        }
    }
    return std::nullopt;
}

std::optional<bool> RecordingObserver::Running() const {
    std::lock_guard lock(mutex_);
    return RunningNow();
}

std::vector<OrderNotice> RecordingObserver::Notices() const {
    std::lock_guard lock(mutex_);
    std::vector<OrderNotice> notices;
    for (const GrabEvent& event : events_) {
        if (const auto* noticed = std::get_if<OrderNoticed>(&event)) {
            notices.push_back(noticed->notice);
        }
    }
    return notices;
}

int RecordingObserver::SessionLossCount() const {
    // CountOf takes the lock itself; locking here too would deadlock.
    return CountOf<SessionLost>();
}

std::vector<std::pair<GrabRowId, std::string>> RecordingObserver::RowStatuses() const {
    std::lock_guard lock(mutex_);
    return rowStatuses_;
}

std::vector<std::string> RecordingObserver::RowStatuses(GrabRowId row) const {
    std::lock_guard lock(mutex_);
    return StatusesOfRow(row);
}

std::vector<std::string> RecordingObserver::StatusesOfRow(GrabRowId row) const {
    std::vector<std::string> statuses;
    for (const auto& [id, status] : rowStatuses_) {
        if (id == row) {
            statuses.push_back(status);
        }
    }
    return statuses;
}

bool RecordingObserver::WaitForRowStatus(GrabRowId row, const std::string& status,
                                         int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        const std::vector<std::string> statuses = StatusesOfRow(row);
        // Only the latest status counts: one that was already replaced when this check runs is not
        // found.
        return !statuses.empty() && statuses.back() == status;
    });
}

bool RecordingObserver::WaitForRowStatusStarting(GrabRowId row, const std::string& start,
                                                 int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        const std::vector<std::string> statuses = StatusesOfRow(row);
        return !statuses.empty() && statuses.back().starts_with(start);
    });
}

std::vector<std::string> RecordingObserver::LogLines() const {
    std::lock_guard lock(mutex_);
    return logLines_;
}

std::vector<int> RecordingObserver::TryCounts() const {
    std::lock_guard lock(mutex_);
    std::vector<int> counts;
    for (const GrabEvent& event : events_) {
        if (const auto* tried = std::get_if<TryCounted>(&event)) {
            counts.push_back(tried->tryCount);
        }
    }
    return counts;
}

bool RecordingObserver::WaitUntilNotRunning(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return RunningNow() == false; });
}

bool RecordingObserver::WaitForLogLines(std::size_t count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return logLines_.size() >= count; });
}

bool RecordingObserver::WaitForLine(const std::string& line, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        // Searches the whole log, so unlike a row status, a line stays found after later ones.
        return std::find(logLines_.begin(), logLines_.end(), line) != logLines_.end();
    });
}

bool RecordingObserver::WaitForTryCount(int tryCount, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const GrabEvent& event : events_) {
            // Matches the exact count anywhere in the history; a higher count alone does not
            // satisfy the wait.
            if (const auto* tried = std::get_if<TryCounted>(&event);
                tried != nullptr && tried->tryCount == tryCount) {
                return true;
            }
        }
        return false;
    });
}

}  // namespace lunvex::testing
