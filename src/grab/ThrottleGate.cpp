/*
 * Holds back the queries of several workers during a pause and lets them resume in order. A worker
 * gets a ticket from WaitForTurn, which repeats Admit until it may query, and hands it back with
 * the reply through one of the Report methods. A probe's ticket has to be reported, or the workers
 * waiting on it stay blocked until they are stopped. The shared state is guarded by the mutex, and
 * changes that can end a wait raise the generation before notifying; each worker's Place is its
 * own.
 */
#include "grab/ThrottleGate.h"

#include <algorithm>

namespace lunvex {

ThrottleGate::ThrottleGate(Settings settings)
    : settings_(settings), nextPause_(settings.firstPause), random_(settings.seed) {}

ThrottleGate::Turn ThrottleGate::Admit(Clock::time_point now, std::chrono::milliseconds interval,
                                       Place& place) {
    std::lock_guard lock(mutex_);
    Turn turn;
    turn.generation = generation_;
    if (settings_.firstPause.count() <= 0) {
        return turn;
    }
    const bool running = now < last_.until;
    // Each worker is told of a pause once. One that arrives after the pause has run out still
    // hears of it as long as no clean reply has ended the throttling.
    if (last_.number != place.toldPause && (running || throttled_)) {
        place.toldPause = last_.number;
        turn.untoldPause = last_;
    }
    const bool probing = throttled_ && settings_.probeFirst;
    if (running || (probing && probeOut_)) {
        // Without probing nobody is marked as waiting, so all resume at once. Clearing the resume
        // time makes the worker draw a new share after this pause instead of using one left from
        // an earlier one.
        place.waited = settings_.probeFirst;
        place.resumeAt.reset();
        turn.kind = Turn::Kind::kWait;
        if (running) {
            turn.askAgainAt = last_.until;
        }
        return turn;
    }
    if (probing) {
        probeOut_ = true;
        place.waited = false;
        turn.kind = Turn::Kind::kProbe;
        return turn;
    }
    // The share is drawn once and kept in the place, so waking early does not move it. An interval
    // of 5000 ms gives 0 to 4999 ms; the minimum of 1 keeps the range valid for a zero interval.
    if (place.waited) {
        if (!place.resumeAt) {
            const long spread = std::max<long>(interval.count(), 1);
            place.resumeAt = now + std::chrono::milliseconds(
                                       std::uniform_int_distribution<long>(0, spread - 1)(random_));
        }
        if (now < *place.resumeAt) {
            turn.kind = Turn::Kind::kWait;
            turn.askAgainAt = place.resumeAt;
            return turn;
        }
        place.waited = false;
        place.resumeAt.reset();
    }
    return turn;
}

std::optional<ThrottleGate::Ticket> ThrottleGate::WaitForTurn(
    const std::stop_token& stop, std::chrono::milliseconds interval, Place& place,
    const std::function<void(const Pause&)>& onPause) {
    while (!stop.stop_requested()) {
        const Clock::time_point now = Clock::now();
        const Turn turn = Admit(now, interval, place);
        if (turn.untoldPause && onPause) {
            // The gate's lock is not held here, so the callback may itself call the gate.
            onPause(*turn.untoldPause);
        }
        if (turn.kind != Turn::Kind::kWait) {
            return Ticket{turn.kind == Turn::Kind::kProbe, now};
        }
        std::unique_lock lock(mutex_);
        // Admit read the generation under the same lock as its decision. A change made between
        // that and this wait is therefore seen at once, not missed.
        const auto changed = [&] { return generation_ != turn.generation; };
        if (turn.askAgainAt) {
            changed_.wait_until(lock, stop, *turn.askAgainAt, changed);
        } else {
            changed_.wait(lock, stop, changed);
        }
    }
    return std::nullopt;
}

std::optional<ThrottleGate::Pause> ThrottleGate::ReportThrottled(const Ticket& ticket,
                                                                 Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // If a pause ends at second 60, a query sent at 50 and answered at 61 changes nothing. The
    // last test drops further throttling answers while a pause runs.
    if (settings_.firstPause.count() <= 0 || ticket.sentAt < last_.until || now < last_.until) {
        return std::nullopt;  // under way when the pause began
    }
    const std::chrono::milliseconds length = Jittered(nextPause_);
    last_ = Pause{last_.number + 1, length, now + length};
    // The nominal length doubles, not the jittered one, so jitter does not build up: by default 1,
    // 2, 4, 8, 16, 32, then 60 minutes. Jitter comes on top of the cap.
    nextPause_ = std::min(nextPause_ * 2, settings_.longestPause);
    throttled_ = true;
    probeOut_ = false;
    ++generation_;
    changed_.notify_all();
    return last_;
}

void ThrottleGate::ReportClean(const Ticket& ticket, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (settings_.firstPause.count() <= 0 || ticket.sentAt < last_.until) {
        return;
    }
    if (throttled_) {
        if (ticket.probe || !settings_.probeFirst) {
            throttled_ = false;
            probeOut_ = false;
            // The clean round starts here, so time spent paused does not count towards shortening
            // the next pause.
            cleanRoundStart_ = now;
            ++generation_;
            changed_.notify_all();
        }
        return;
    }
    // Checked only when a clean reply comes, so a long gap between replies still halves the pause
    // just once.
    if (now - cleanRoundStart_ >= settings_.firstPause) {
        nextPause_ = std::max(nextPause_ / 2, settings_.firstPause);
        cleanRoundStart_ = now;
    }
}

void ThrottleGate::ReportUnanswered(const Ticket& ticket) {
    std::lock_guard lock(mutex_);
    // The throttling stays in force and the pause length is untouched; the next worker admitted
    // becomes the probe.
    if (ticket.probe && probeOut_) {
        probeOut_ = false;
        ++generation_;
        changed_.notify_all();
    }
}

std::optional<ThrottleGate::Pause> ThrottleGate::Running(Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    if (now < last_.until) {
        return last_;
    }
    return std::nullopt;
}

// Call with the mutex held, since the random generator is shared. A nominal 60000 ms at 10 percent
// gives 60000 to 66000 ms.
std::chrono::milliseconds ThrottleGate::Jittered(std::chrono::milliseconds nominal) {
    const long most = nominal.count() * settings_.jitterPercent / 100;
    if (most <= 0) {
        return nominal;
    }
    return nominal +
           std::chrono::milliseconds(std::uniform_int_distribution<long>(0, most)(random_));
}

}  // namespace lunvex
