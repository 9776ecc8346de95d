#include "grab/SessionWatch.h"

#include "client/TicketService.h"
#include "grab/GrabObserver.h"
#include "grab/StopAwareSleep.h"

namespace lunvex {

SessionWatch::SessionWatch(TicketService& service, GrabObserver& observer, UserSession& session,
                           std::chrono::milliseconds checkInterval)
    : service_(service), observer_(observer), checkInterval_(checkInterval), session_(session) {}

SessionWatch::~SessionWatch() {
    std::lock_guard lock(checkerMutex_);
    if (checker_.joinable()) {
        checker_.request_stop();
        checker_.join();
    }
}

void SessionWatch::StartChecking() {
    ++startCount_;
    checking_ = true;
    std::lock_guard lock(checkerMutex_);
    // Later starts reuse the running thread.
    if (!checker_.joinable()) {
        checker_ = std::jthread([this](std::stop_token stop) { RunChecker(stop); });
    }
}

void SessionWatch::StopChecking() {
    checking_ = false;
}

void SessionWatch::ReportLost() {
    if (session_.ReportLost()) {
        observer_.OnGrabEvent(SessionLost{});
    }
}

// One thread for the watch's whole life: it sleeps in steps of one interval and checks after
// every full interval of grabbing; a new start begins a new interval.
void SessionWatch::RunChecker(const std::stop_token& stop) {
    long long seenStart = startCount_.load();
    while (SleepUnlessStopped(checkInterval_, stop)) {
        const long long start = startCount_.load();
        // With a 60 s interval, a start 50 s into a sleep skips the wake-up at 60 s and is first
        // checked at 120 s.
        if (start != seenStart) {
            seenStart = start;
            continue;
        }
        // The flag and standing are tested first to spare a needless service call.
        if (checking_ && !IsLost() && service_.CheckSession() == SessionState::kSignedOut) {
            ReportLost();
        }
    }
}

}  // namespace lunvex
