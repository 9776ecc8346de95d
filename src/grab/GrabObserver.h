#pragma once
// What grabbing shows the user: the try count, the log lines and the start button. Called from
// the UI thread (the two commands), the dispatcher and the workers; an implementation that shows
// these in widgets hands every call over to the UI thread, keeping the order of each caller's
// calls.

#include <string>

namespace lunvex {

class GrabObserver {
public:
    virtual ~GrabObserver() = default;

    // A worker is about to query for the `tryCount`-th time.
    virtual void ShowTryCount(int tryCount) = 0;
    // Appends `line` (ending in "\r\n") to the grab log.
    virtual void AppendLogLine(const std::string& line) = 0;
    virtual void SetStartButtonEnabled(bool enabled) = 0;
    // Shows `status` in the 状态 cell of grab-list row `rowNumber` (from 1).
    virtual void ShowRowStatus(int rowNumber, const std::string& status) = 0;
};

}  // namespace lunvex
