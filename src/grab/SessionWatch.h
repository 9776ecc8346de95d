#pragma once
// Grabbing's watch over the program's UserSession: while grabbing, a checker asks the service at
// a fixed interval (the user check, which also keeps the session alive). The checker and the
// workers report a session that the service says is gone; the observer hears of each loss once,
// and never of a sign-in that never was. Until the user has signed in (again), workers go on
// querying but order nothing.

#include <atomic>
#include <chrono>
#include <mutex>
#include <stop_token>
#include <thread>

#include "grab/UserSession.h"

namespace lunvex {

class GrabObserver;
class TicketService;

class SessionWatch {
public:
    SessionWatch(TicketService& service, GrabObserver& observer, UserSession& session,
                 std::chrono::milliseconds checkInterval);
    SessionWatch(const SessionWatch&) = delete;
    SessionWatch& operator=(const SessionWatch&) = delete;
    ~SessionWatch();  // ends the checker, waiting for a check under way

    // Grabbing started or stopped: checks run only in between, the first one an interval after
    // the start.
    void StartChecking();
    void StopChecking();

    using Standing = UserSession::Standing;
    Standing CurrentStanding() const { return session_.Current(); }
    // No ordering now: never signed in, or lost.
    bool IsLost() const { return !session_.IsSignedIn(); }
    // The service said the session is gone; the first report of a loss of a session that was
    // there tells the observer.
    void ReportLost();

private:
    void RunChecker(const std::stop_token& stop);

    TicketService& service_;
    GrabObserver& observer_;
    const std::chrono::milliseconds checkInterval_;
    UserSession& session_;
    std::atomic<bool> checking_{false};
    std::atomic<long long> startCount_{0};  // tells the checker that a new start began
    std::mutex checkerMutex_;               // guards checker_
    std::jthread checker_;
};

}  // namespace lunvex
