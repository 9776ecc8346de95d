#pragma once
// Waiting for an engine's workers in tests: one helper for every engine test.

#include <chrono>
#include <string>
#include <thread>

#include "RecordingObserver.h"
#include "grab/GrabEngine.h"
#include "support/PollUntil.h"

namespace lunvex::testing {

inline const std::string kStartLine = "抢票开始！\r\n";
inline const std::string kEndLine = "抢票结束\r\n";

// Waits for the dispatcher's start line (its workers are recorded by then), then until every
// worker has ended and grabbing shows as ended or stopped (the end line is written by then).
// Workers may write their lines before the start line.
inline bool WaitUntilAllEnded(const GrabEngine& engine, const RecordingObserver& observer,
                              std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    if (!observer.WaitForLine(kStartLine, static_cast<int>(limit.count()))) {
        return false;
    }
    return PollUntil([&engine] { return engine.LiveWorkerCount() == 0; }, limit) &&
           observer.WaitUntilNotRunning(static_cast<int>(limit.count()));
}

// Waits until exactly `count` workers are live (stopped ones that have not ended included);
// false after `limit`.
inline bool WaitUntilWorkerCount(const GrabEngine& engine, int count,
                                 std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    return PollUntil([&engine, count] { return engine.LiveWorkerCount() == count; }, limit);
}

}  // namespace lunvex::testing
