#pragma once
// A GrabObserver that records every event it is told, and every move of the rows of the list it
// watches, for engine tests.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "grab/GrabListModel.h"
#include "grab/GrabObserver.h"

namespace lunvex::testing {

class RecordingObserver : public GrabObserver {
public:
    RecordingObserver() = default;
    // Records the rows' moves in `list` too, from now on; `list` must outlive the observer.
    explicit RecordingObserver(GrabListModel& list);
    ~RecordingObserver() override;
    RecordingObserver(const RecordingObserver&) = delete;
    RecordingObserver& operator=(const RecordingObserver&) = delete;

    void OnGrabEvent(const GrabEvent& event) override;

    // Runs on the publishing thread for every log line the grab page would write, before it is
    // recorded.
    void SetLogHook(std::function<void(const std::string&)> hook);

    std::vector<GrabEvent> Events() const;
    template <typename Event>
    int CountOf() const {
        std::lock_guard lock(mutex_);
        int count = 0;
        for (const GrabEvent& event : events_) {
            count += std::holds_alternative<Event>(event) ? 1 : 0;
        }
        return count;
    }
    // The events of one kind, in order.
    template <typename Event>
    std::vector<Event> EventsOf() const {
        std::lock_guard lock(mutex_);
        std::vector<Event> found;
        for (const GrabEvent& event : events_) {
            if (const Event* one = std::get_if<Event>(&event)) {
                found.push_back(*one);
            }
        }
        return found;
    }
    // Waits until `count` events of the kind were told (false after `timeoutMs`).
    template <typename Event>
    bool WaitForCount(int count, int timeoutMs = 5000) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            int seen = 0;
            for (const GrabEvent& event : events_) {
                seen += std::holds_alternative<Event>(event) ? 1 : 0;
            }
            return seen >= count;
        });
    }

    // The log lines the grab page composes from the events, in order.
    std::vector<std::string> LogLines() const;
    std::vector<int> TryCounts() const;
    // Whether grabbing runs as the events tell it: started (true), or stopped or ended since
    // (false); nothing before the first.
    std::optional<bool> Running() const;
    // Waits until grabbing was last told as stopped or ended (false after `timeoutMs`).
    bool WaitUntilNotRunning(int timeoutMs = 5000) const;
    // Every state the watched list's rows moved to, as (row, 状态 text), in order.
    std::vector<std::pair<GrabRowId, std::string>> RowStatuses() const;
    // Every state one row moved to (as its 状态 text), in order.
    std::vector<std::string> RowStatuses(GrabRowId row) const;
    bool WaitForRowStatus(GrabRowId row, const std::string& status, int timeoutMs = 5000) const;
    // Waits until the row's last status begins with `start` ("已下单：").
    bool WaitForRowStatusStarting(GrabRowId row, const std::string& start,
                                  int timeoutMs = 5000) const;
    // Waits until `count` log lines were written (false after `timeoutMs`).
    bool WaitForLogLines(std::size_t count, int timeoutMs = 5000) const;
    bool WaitForLine(const std::string& line, int timeoutMs = 5000) const;
    bool WaitForTryCount(int tryCount, int timeoutMs = 5000) const;
    std::vector<OrderNotice> Notices() const;
    int SessionLossCount() const;

private:
    void RecordChange(const GrabListChange& change);
    // With the lock held.
    std::vector<std::string> StatusesOfRow(GrabRowId row) const;
    std::string StatusText(const RowState& state) const;
    std::optional<bool> RunningNow() const;

    GrabListModel* list_ = nullptr;
    int handlerKey_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<GrabEvent> events_;
    std::vector<std::string> logLines_;
    std::vector<GrabRowId> shownRows_;  // the list's rows in order, as its changes told them
    std::vector<std::pair<GrabRowId, std::string>> rowStatuses_;
    std::function<void(const std::string&)> logHook_;
};

}  // namespace lunvex::testing
