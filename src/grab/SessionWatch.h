#pragma once
// Whether the service knows the signed-in user, as grabbing sees it: signed in, never signed in
// (grabbing started before a sign-in), or lost (a session that was there is gone). While
// grabbing, a checker asks the service at a fixed interval (the user check, which also keeps the
// session alive). The checker and the workers report a session that the service says is gone;
// the observer hears of each loss once, and never of a sign-in that never was. Until the user
// has signed in (again), workers go on querying but order nothing.

#include <atomic>
#include <chrono>
#include <mutex>
#include <stop_token>
#include <thread>

namespace lunvex {

class GrabObserver;
class TicketService;

class SessionWatch {
public:
    SessionWatch(TicketService& service, GrabObserver& observer,
                 std::chrono::milliseconds checkInterval);
    SessionWatch(const SessionWatch&) = delete;
    SessionWatch& operator=(const SessionWatch&) = delete;
    ~SessionWatch();  // ends the checker, waiting for a check under way

    // Grabbing started or stopped: checks run only in between, the first one an interval after
    // the start.
    void StartChecking();
    void StopChecking();

    enum class Standing { kSignedIn, kNotSignedIn, kLost };
    Standing CurrentStanding() const { return standing_.load(); }
    // No ordering now: never signed in, or lost.
    bool IsLost() const { return CurrentStanding() != Standing::kSignedIn; }
    // The service said the session is gone; the first report of a loss of a session that was
    // there tells the observer.
    void ReportLost();
    // The user has not signed in: grabbing queries but orders nothing, and tells no one of a
    // loss, until SignedInAgain.
    void MarkNotSignedIn();
    // The user has signed in (again): ordering may go on.
    void SignedInAgain();

private:
    void RunChecker(const std::stop_token& stop);

    TicketService& service_;
    GrabObserver& observer_;
    const std::chrono::milliseconds checkInterval_;
    std::atomic<Standing> standing_{Standing::kSignedIn};
    std::atomic<bool> checking_{false};
    std::atomic<long long> startCount_{0};  // tells the checker that a new start began
    std::mutex checkerMutex_;               // guards checker_
    std::jthread checker_;
};

}  // namespace lunvex
