#pragma once
// What grabbing shows the user: the try count, the log lines, the start button and each row's
// status. Called from the UI thread (the two commands), the dispatcher and the workers; an
// implementation that shows these in widgets hands every call over to the UI thread, keeping the
// order of each caller's calls.

#include <string>

#include "grab/OrderNotice.h"
#include "grab/RowState.h"

namespace lunvex {

class GrabObserver {
public:
    virtual ~GrabObserver() = default;

    // A worker is about to query for the `tryCount`-th time.
    virtual void ShowTryCount(int tryCount) = 0;
    // Appends `line` (ending in "\r\n") to the grab log.
    virtual void AppendLogLine(const std::string& line) = 0;
    virtual void SetStartButtonEnabled(bool enabled) = 0;
    // Grabbing began (true), or was stopped or ended with no row left grabbing (false): the
    // two buttons show it.
    virtual void ShowGrabbingRunning(bool /*running*/) {}
    // Grabbing ended by itself: no row is left grabbing. After the log line that says so.
    virtual void ShowGrabbingEnded() {}
    // The grab-list row `rowNumber` (counted from 1) moved to `state` in the list: its 状态 cell
    // shows it.
    virtual void ShowRowState(int rowNumber, const RowState& state) = 0;
    // A worker's order was placed or has to be checked by hand; after its log lines.
    virtual void ShowOrderNotice(const OrderNotice& /*notice*/) {}
    // The service says the session that was there is gone: grabbing orders nothing until the
    // user signs in again. Once per loss; never for a start without a sign-in.
    virtual void ShowSessionLost() {}
};

}  // namespace lunvex
