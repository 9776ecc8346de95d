#pragma once
// The pause every worker of one account keeps while the service throttles its queries. A
// throttling answer starts a pause; no worker sends a query until it is over. Then exactly one
// worker probes with one query while the others wait: a throttling answer to it starts the next
// pause, twice as long (with some jitter, up to the longest); a clean one lets the others resume,
// each after a random share of one query interval so they do not all ask at once. Each clean
// round (a spell of clean replies as long as the first pause) halves the next pause back towards
// the first. Answers to queries that were already under way when a pause began neither lengthen
// nor shorten anything. Thread-safe; one per engine.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <stop_token>
#include <string>

namespace lunvex {

class ThrottleGate {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        // Zero turns the gate off: nothing ever pauses.
        std::chrono::milliseconds firstPause{std::chrono::minutes(1)};
        std::chrono::milliseconds longestPause{std::chrono::hours(1)};
        int jitterPercent = 10;  // each pause is longer than its nominal length by up to this
        // False: at a pause's end every worker resumes at once, with no probe (the former way,
        // kept to compare against).
        bool probeFirst = true;
        unsigned seed = std::random_device{}();
    };

    struct Pause {
        int number = 0;  // 1 for the first pause, counting on
        std::chrono::milliseconds length{0};
        Clock::time_point until;
    };

    // A worker's leave to send one query, and what it is to report of the reply.
    struct Ticket {
        bool probe = false;  // the one query after a pause
        Clock::time_point sentAt;
    };

    // What one worker knows of the gate between its queries: the pause it was told of last and
    // whether it still waits for its share of the interval after a probe.
    struct Place {
        int toldPause = 0;
        bool waited = false;  // it waited on a pause or a probe: it resumes spread out
        std::optional<Clock::time_point> resumeAt;
    };

    // Whether a worker may query now, and if not, until when to wait.
    struct Turn {
        enum class Kind { kQuery, kProbe, kWait } kind = Kind::kQuery;
        std::optional<Clock::time_point> askAgainAt;  // kWait: none while the probe is out
        std::optional<Pause> untoldPause;             // a pause this worker is to show
        unsigned generation = 0;                      // the gate's state it was read from
    };

    explicit ThrottleGate(Settings settings);

    // May the worker at `place` query at `now` (with `interval` between its queries)?
    Turn Admit(Clock::time_point now, std::chrono::milliseconds interval, Place& place);
    // Waits for the worker's turn, calling `onPause` (without the gate's lock) for each pause it
    // starts waiting on; nothing when `stop` was requested first.
    std::optional<Ticket> WaitForTurn(const std::stop_token& stop,
                                      std::chrono::milliseconds interval, Place& place,
                                      const std::function<void(const Pause&)>& onPause);

    // A throttling answer came at `now` to the query of `ticket`: the pause it started, or none.
    std::optional<Pause> ReportThrottled(const Ticket& ticket, Clock::time_point now);
    // A clean reply came at `now`.
    void ReportClean(const Ticket& ticket, Clock::time_point now);
    // The query got no answer that says either (a failed transfer, a refusal): when it was the
    // probe, another worker probes.
    void ReportUnanswered(const Ticket& ticket);

    // The pause running at `now`, if any.
    std::optional<Pause> Running(Clock::time_point now) const;

private:
    std::chrono::milliseconds Jittered(std::chrono::milliseconds nominal);

    const Settings settings_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;  // a pause began, a probe was answered or gave up
    Pause last_{};                         // the latest pause; number 0 before the first
    std::chrono::milliseconds nextPause_;  // the nominal length of the next pause
    bool throttled_ = false;               // since the latest pause no probe got a clean reply
    bool probeOut_ = false;                // the probe's query is under way
    Clock::time_point cleanRoundStart_{};
    unsigned generation_ = 0;  // counts the changes that end a wait
    std::mt19937 random_;
};

}  // namespace lunvex
