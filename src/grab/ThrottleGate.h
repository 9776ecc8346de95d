#pragma once
// The pause every worker of one account keeps while the service throttles its queries. A
// throttling answer starts a pause; no worker sends a query until it is over. A throttling
// answer to a query sent after a pause makes the next pause twice as long (up to the longest);
// each clean reply halves it back towards the first. Answers to queries that were already under
// way when a pause began neither lengthen nor shorten anything. Thread-safe; one per engine.

#include <chrono>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace lunvex {

class ThrottleGate {
public:
    using Clock = std::chrono::steady_clock;

    struct Pause {
        int number = 0;  // 1 for the first pause, counting on
        std::chrono::milliseconds length{0};
        Clock::time_point until;

        // The pause's whole seconds, rounded up.
        int Seconds() const;
    };

    // A first pause of zero turns the gate off: nothing ever pauses.
    ThrottleGate(std::chrono::milliseconds firstPause, std::chrono::milliseconds longestPause);

    // A throttling answer came at `now`: the pause it started, or none when a pause runs.
    std::optional<Pause> ReportThrottled(Clock::time_point now);
    // A clean reply came at `now`.
    void ReportClean(Clock::time_point now);
    // The pause running at `now`, if any.
    std::optional<Pause> Running(Clock::time_point now) const;
    // Waits until no pause runs; false when `stop` was requested first.
    bool WaitWhilePaused(const std::stop_token& stop) const;

private:
    const std::chrono::milliseconds firstPause_;
    const std::chrono::milliseconds longestPause_;
    mutable std::mutex mutex_;
    Pause last_{};                         // the latest pause; number 0 before the first
    std::chrono::milliseconds nextPause_;  // the length of the next pause
};

}  // namespace lunvex
