#pragma once
// What grabbing shows the user: the try count, the log lines, the start button and each row's
// status. Called from the UI thread (the two commands), the dispatcher and the workers; an
// implementation that shows these in widgets hands every call over to the UI thread, keeping the
// order of each caller's calls.

#include <string>

#include "grab/OrderNotice.h"

namespace lunvex {

class GrabObserver {
public:
    virtual ~GrabObserver() = default;

    // A worker is about to query for the `tryCount`-th time.
    virtual void ShowTryCount(int tryCount) = 0;
    // Appends `line` (ending in "\r\n") to the grab log.
    virtual void AppendLogLine(const std::string& line) = 0;
    virtual void SetStartButtonEnabled(bool enabled) = 0;
    // Shows what the grab-list row `rowNumber` (counted from 1) is doing, in its 状态 cell.
    virtual void ShowRowStatus(int rowNumber, const std::string& status) = 0;
    // A worker's order was placed or has to be checked by hand; after its log lines.
    virtual void ShowOrderNotice(const OrderNotice& /*notice*/) {}
    // The service says the session is gone: grabbing orders nothing until the user signs in
    // again. Once per loss.
    virtual void ShowSessionLost() {}
};

}  // namespace lunvex
