#pragma once
// A GrabObserver that records everything it is told, for engine tests.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "grab/GrabObserver.h"

namespace lunvex::testing {

class RecordingObserver : public GrabObserver {
public:
    void ShowTryCount(int tryCount) override;
    void AppendLogLine(const std::string& line) override;
    void SetStartButtonEnabled(bool enabled) override;
    // Recorded as the 状态 text of the state.
    void ShowRowState(int rowNumber, const RowState& state) override;
    void ShowGrabbingRunning(bool running) override;
    void ShowOrderNotice(const OrderNotice& notice) override;
    void ShowSessionLost() override;

    // Runs on the writing thread for every log line, before it is recorded.
    void SetLogHook(std::function<void(const std::string&)> hook);

    std::vector<std::string> LogLines() const;
    std::vector<int> TryCounts() const;
    std::optional<bool> StartButtonEnabled() const;  // the last state set
    std::optional<bool> Running() const;             // the last ShowGrabbingRunning
    // Waits until grabbing was last shown as not running (false after `timeoutMs`).
    bool WaitUntilNotRunning(int timeoutMs = 5000) const;
    // Every status shown, as (row number, status), in the order shown.
    std::vector<std::pair<int, std::string>> RowStatuses() const;
    // Every status shown for one row (counted from 1), in order.
    std::vector<std::string> RowStatuses(int rowNumber) const;
    bool WaitForRowStatus(int rowNumber, const std::string& status, int timeoutMs = 5000) const;
    // Waits until `count` log lines were written (false after `timeoutMs`).
    bool WaitForLogLines(std::size_t count, int timeoutMs = 5000) const;
    bool WaitForLine(const std::string& line, int timeoutMs = 5000) const;
    bool WaitForTryCount(int tryCount, int timeoutMs = 5000) const;
    std::vector<OrderNotice> Notices() const;
    int SessionLossCount() const;

private:
    std::vector<std::string> StatusesOfRow(int rowNumber) const;  // with the lock held

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> logLines_;
    std::vector<int> tryCounts_;
    std::optional<bool> startButtonEnabled_;
    std::optional<bool> running_;
    std::vector<std::pair<int, std::string>> rowStatuses_;
    std::function<void(const std::string&)> logHook_;
    std::vector<OrderNotice> notices_;
    int sessionLosses_ = 0;
};

}  // namespace lunvex::testing
