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
inline const std::string kStopLine = "抢票已停止！\r\n";
inline const std::string kNothingToGrabLine = "抢票列表中已没有要抢的车票。\r\n";

// Waits until grabbing no longer runs and every worker has ended, then until the observer was
// told that grabbing ended or stopped (told after the engine stops running).
inline bool WaitUntilAllEnded(const GrabEngine& engine, const RecordingObserver& observer,
                              std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return PollUntil([&engine] { return !engine.IsRunning() && engine.LiveWorkerCount() == 0; },
                     limit) &&
           observer.WaitUntilNotRunning(static_cast<int>(limit.count()));
}

// Waits until exactly `count` workers are live (stopped ones that have not ended included);
// false after `limit`.
inline bool WaitUntilWorkerCount(const GrabEngine& engine, int count,
                                 std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    return PollUntil([&engine, count] { return engine.LiveWorkerCount() == count; }, limit);
}

}  // namespace lunvex::testing
