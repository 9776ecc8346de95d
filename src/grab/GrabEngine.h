#pragma once
// Ticket grabbing: the start and stop commands, the dispatcher that starts one worker per
// grab-list journey, and the list of worker threads.
//
// A journey's order holds the account while it is unpaid: the other journeys query on and
// order nothing until it is paid (OnUnfinishedOrdersSeen no longer lists it), cancelled or
// lapsed (MarkOrderGone). Dates not on sale yet wait for their opening on the sale calendar.
//
// A row never has two workers grabbing at once: a start skips rows whose worker still runs.
// Stop ends every worker at its next pause or before its next query or order step; a worker
// whose order is already confirmed into the service's queue finishes its polls and result and
// writes its line first. A row whose stopped worker is still finishing its step when grabbing
// is started again gets a new worker that begins once the old one has ended (and not at all
// when the old one placed the order or handed it to the user). A row whose order was placed or
// handed to the user is done: a start skips it until the user asks to grab it again. Each row's
// state is held by the grab list, which tells every move; the engine moves it. When no row is
// left grabbing, the engine tells GrabEnded once.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "client/TicketService.h"
#include "grab/GrabPacing.h"
#include "grab/GrabWorker.h"
#include "grab/SaleCalendar.h"
#include "grab/SessionWatch.h"
#include "grab/ThrottleGate.h"
#include "grab/UnpaidHold.h"
#include "grab/UserSession.h"

namespace lunvex {

class GrabListModel;
class GrabObserver;
class TicketService;
class WorkerLifetime;

class GrabEngine {
public:
    // The observer must not block: it is called from worker threads and from the UI thread.
    // `session` is the program's sign-in, which must outlive the engine; without one the engine
    // keeps its own, signed in. `calendar` says when dates go on sale, on the service's clock;
    // without one the engine keeps its own on the local clock.
    GrabEngine(GrabListModel& list, TicketService& service, GrabObserver& observer,
               GrabPacing pacing = {}, UserSession* session = nullptr,
               SaleCalendar* calendar = nullptr);
    GrabEngine(const GrabEngine&) = delete;
    GrabEngine& operator=(const GrabEngine&) = delete;
    // Ends every worker (order-number polls included) and waits for the threads.
    ~GrabEngine();

    // The start command: starts the dispatcher, which tells GrabStarted once its workers run.
    void StartGrabbing();
    // The stop command: stops the dispatcher and every worker, and tells GrabStopped.
    void StopGrabbing();
    // The user's 重新抢票 for one journey: it is waiting again although its order was placed or
    // handed over. It grabs at the next start, or at once while grabbing runs (unless its
    // worker still runs).
    void RegrabRow(GrabRowId row);
    // The order `orderId` is gone (cancelled, or past its pay deadline: `gone` says which): its
    // journey is no longer done and grabs again, at once while grabbing runs, else at the next
    // start; the other journeys may order again. False when no journey had it.
    bool MarkOrderGone(const std::string& orderId, RowStatus gone);
    // The unfinished orders as the service lists them now: an order that held the other
    // journeys and is no longer listed was paid (or is gone), and they may order again. The
    // orders let go.
    std::vector<std::string> OnUnfinishedOrdersSeen(const UnfinishedOrderList& orders);
    // The journey `journey` placed the order `orderId` in an earlier run and it may still be
    // unpaid: it holds the other journeys again until it is paid, cancelled or lapses.
    void RestoreHold(const std::string& orderId, GrabRowId journey);
    // The same for every journey of the list whose order was placed with a number: a list read
    // at start. The orders that hold.
    std::vector<std::string> RestoreHoldsFromList();
    // The unpaid order of another journey that holds the journey's ordering, or nothing.
    std::optional<std::string> UnpaidOrderHolding(GrabRowId journey) const;
    // Whether grabbing runs: started, neither stopped nor ended.
    bool IsRunning() const;

    // Removes the grab-list row unless a worker still runs for it, a stopped one finishing its
    // step included; no worker starts for the row meanwhile. False when a worker runs.
    bool RemoveRowIfIdle(GrabRowId row);
    // Whether a worker still runs for the row, a stopped one finishing its step included.
    bool HasLiveWorker(GrabRowId row) const;

    // The query pauses every worker reads at its next pause.
    LivePacing& Pacing() { return livePacing_; }
    // The sign-in grabbing reads and reports a loss to.
    UserSession& Session() { return session_; }

    // Workers that have not ended yet, stopped ones included.
    int LiveWorkerCount() const;
    // The grab-list rows of the recorded workers, in start order.
    std::vector<GrabRowId> WorkerRows() const;
    // The rows that a running, unstopped worker grabs for, in start order.
    std::vector<GrabRowId> GrabbingRows() const;

private:
    struct WorkerHandle {
        GrabRowId row;
        std::shared_ptr<WorkerLifetime> lifetime;
        std::jthread thread;
    };

    void DispatchGrabWorkers(const std::stop_token& stop);
    bool IsRowGrabbing(GrabRowId row) const;
    // Starts the journey's worker when grabbing runs and none grabs for it.
    void StartIfRunning(GrabRowId row);
    void StartWorkerFor(GrabRowId row, GrabJourney journey);
    const WorkerHandle* LatestHandleForRow(GrabRowId row) const;
    void ReleaseEndedWorkers();
    // A worker ends: when none is left and grabbing runs, grabbing has ended.
    void OnWorkerEnded();
    void EndIfNoneGrabbing(std::unique_lock<std::mutex>& runLock);

    UserSession ownSession_{UserSession::Standing::kSignedIn};  // when none is given
    UserSession& session_;
    std::stop_source shutdown_;
    LivePacing livePacing_;
    UnpaidHold unpaidHold_;
    ServiceSaleCalendar ownCalendar_;  // when none is given
    SessionWatch sessionWatch_;
    ThrottleGate throttle_;  // one pause for every worker while the service throttles
    GrabWorkerContext context_;

    std::mutex dispatcherMutex_;
    std::jthread dispatcher_;

    mutable std::mutex handlesMutex_;  // guards handles_
    std::vector<WorkerHandle> handles_;

    mutable std::mutex runMutex_;  // guards the four below
    bool running_ = false;
    bool nothingToGrab_ = false;  // the last dispatcher found no row to grab
    int dispatching_ = 0;         // dispatchers started and not yet done starting their workers
    int workerCount_ = 0;         // workers started and not yet ended, stopped ones included
};

}  // namespace lunvex
