/*
 * Keeps a history of what the engine reports, so that a test can check it afterwards or block
 * until something has been shown. The Show methods, SetStartButtonEnabled and AppendLogLine store
 * their value under one mutex and notify one condition variable. The getters return copies made
 * under that mutex, so a test can inspect a result while workers keep reporting. The Wait methods
 * test the stored state again after each notification, so a report that arrived before the wait
 * began still counts.
 */
#include "RecordingObserver.h"

#include <algorithm>
#include <chrono>

namespace lunvex::testing {

void RecordingObserver::ShowTryCount(int tryCount) {
    std::lock_guard lock(mutex_);
    tryCounts_.push_back(tryCount);
    changed_.notify_all();
}

void RecordingObserver::SetLogHook(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(mutex_);
    logHook_ = std::move(hook);
}

void RecordingObserver::AppendLogLine(const std::string& line) {
    // The hook is copied out and run without the mutex, so it may block or call the getters
    // without deadlocking. The line is stored only after the hook returns, so WaitForLine cannot
    // see it earlier.
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = logHook_;
    }
    if (hook) {
        hook(line);
    }
    std::lock_guard lock(mutex_);
    logLines_.push_back(line);
    changed_.notify_all();
}

void RecordingObserver::SetStartButtonEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    startButtonEnabled_ = enabled;
    changed_.notify_all();
}

void RecordingObserver::ShowRowState(int rowNumber, const RowState& state) {
    std::lock_guard lock(mutex_);
    // The state is turned into text now and appended, so showing the same state twice leaves two
    // entries.
    rowStatuses_.emplace_back(rowNumber, RowStateText(state));
    changed_.notify_all();
}

void RecordingObserver::ShowGrabbingRunning(bool running) {
    std::lock_guard lock(mutex_);
    running_ = running;
    changed_.notify_all();
}

std::optional<bool> RecordingObserver::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void RecordingObserver::ShowOrderNotice(const OrderNotice& notice) {
    std::lock_guard lock(mutex_);
    notices_.push_back(notice);
    changed_.notify_all();
}

void RecordingObserver::ShowSessionLost() {
    std::lock_guard lock(mutex_);
    ++sessionLosses_;
    changed_.notify_all();
}

std::vector<OrderNotice> RecordingObserver::Notices() const {
    std::lock_guard lock(mutex_);
    return notices_;
}

int RecordingObserver::SessionLossCount() const {
    std::lock_guard lock(mutex_);
    return sessionLosses_;
}

std::vector<std::pair<int, std::string>> RecordingObserver::RowStatuses() const {
    std::lock_guard lock(mutex_);
    return rowStatuses_;
}

std::vector<std::string> RecordingObserver::RowStatuses(int rowNumber) const {
    std::lock_guard lock(mutex_);
    return StatusesOfRow(rowNumber);
}

// Takes no lock itself: the callers already hold the mutex, which is not recursive, so locking
// here would deadlock.
std::vector<std::string> RecordingObserver::StatusesOfRow(int rowNumber) const {
    std::vector<std::string> statuses;
    for (const auto& [row, status] : rowStatuses_) {
        if (row == rowNumber) {
            statuses.push_back(status);
        }
    }
    return statuses;
}

// Compares only the latest status of the row. If row 1 showed 抢票中 and then 已停止, waiting for 抢票中
// runs into the timeout and returns false.
bool RecordingObserver::WaitForRowStatus(int rowNumber, const std::string& status,
                                         int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        const std::vector<std::string> statuses = StatusesOfRow(rowNumber);
        return !statuses.empty() && statuses.back() == status;
    });
}

std::vector<std::string> RecordingObserver::LogLines() const {
    std::lock_guard lock(mutex_);
    return logLines_;
}

std::vector<int> RecordingObserver::TryCounts() const {
    std::lock_guard lock(mutex_);
    return tryCounts_;
}

std::optional<bool> RecordingObserver::StartButtonEnabled() const {
    std::lock_guard lock(mutex_);
    return startButtonEnabled_;
}

bool RecordingObserver::WaitUntilNotRunning(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return running_ == false; });
}

bool RecordingObserver::WaitForLogLines(std::size_t count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return logLines_.size() >= count; });
}

bool RecordingObserver::WaitForLine(const std::string& line, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        // Searches the whole history for an exact match, so later lines do not hide an earlier
        // one.
        return std::find(logLines_.begin(), logLines_.end(), line) != logLines_.end();
    });
}

bool RecordingObserver::WaitForTryCount(int tryCount, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        // A count that was shown once still matches after higher counts have followed.
        return std::find(tryCounts_.begin(), tryCounts_.end(), tryCount) != tryCounts_.end();
    });
}

}  // namespace lunvex::testing
