#pragma once
// Ticket grabbing: the start and stop commands, the dispatcher that starts one worker per
// grab-list row, and the list of worker threads.
//
// A row never has two workers grabbing at once: a start skips rows whose worker still runs.
// Stop ends every worker at its next pause or before its next query or order step; a worker
// whose order is already confirmed into the service's queue finishes its polls and result and
// writes its line first. A row whose stopped worker is still finishing its step when grabbing
// is started again gets a new worker that begins once the old one has ended (and not at all
// when the old one placed the order or handed it to the user). A row whose order was placed or
// handed to the user is done: a start skips it until the user asks to grab it again. Each row's
// state is held by the grab list; the engine moves it and tells the observer. When no row is
// left grabbing, the engine says so once ("抢票结束") and shows grabbing as not running.

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "grab/BookedTrips.h"
#include "grab/GrabPacing.h"
#include "grab/GrabParty.h"
#include "grab/GrabWorker.h"
#include "grab/SessionWatch.h"
#include "grab/ThrottleGate.h"

namespace lunvex {

class GrabListModel;
class GrabObserver;
class TicketService;
class WorkerLifetime;

class GrabEngine {
public:
    // The observer must not block: it is called from worker threads and from the UI thread.
    GrabEngine(GrabListModel& list, TicketService& service, GrabObserver& observer,
               GrabPacing pacing = {});
    GrabEngine(const GrabEngine&) = delete;
    GrabEngine& operator=(const GrabEngine&) = delete;
    // Ends every worker (order-number polls included) and waits for the threads.
    ~GrabEngine();

    // The start command: starts the dispatcher and disables the start button.
    void StartGrabbing();
    // The stop command: stops the dispatcher and every worker, and enables the start button.
    void StopGrabbing();
    // The user's 重新抢票 for one row (from 1): the row is waiting again although its order was
    // placed or handed over. It grabs at the next start, or at once while grabbing runs (unless
    // its worker still runs).
    void RegrabRow(int rowNumber);
    // The order `orderId` is gone (cancelled, or past its pay deadline: `gone` says which): its
    // rows are no longer done, and the next start grabs them again. False when no row had it.
    bool MarkOrderGone(const std::string& orderId, RowStatus gone);
    // Whether grabbing runs: started, neither stopped nor ended.
    bool IsRunning() const;

    // A row found done when the list was read back (from 1): a start skips it, and its trip
    // counts as booked, as if its order had been made in this run.
    void RestoreDoneRow(int rowNumber);

    // Runs `remove` (which removes the grab-list row `rowNumber`, from 1) unless a worker still
    // runs for the row, a stopped one finishing its step included; no worker starts for the row
    // meanwhile. False when a worker runs.
    bool RemoveRowIfIdle(int rowNumber, const std::function<void()>& remove);
    // Whether a worker still runs for the row (from 1), a stopped one finishing its step included.
    bool HasLiveWorker(int rowNumber) const;

    // The query pauses every worker reads at its next pause.
    LivePacing& Pacing() { return livePacing_; }
    // The session as grabbing sees it; the sign-in screen tells it of a new sign-in.
    SessionWatch& Session() { return sessionWatch_; }

    // Workers that have not ended yet, stopped ones included.
    int LiveWorkerCount() const;
    // The grab-list row numbers (from 1) of the recorded workers, in start order: for a party,
    // its first row.
    std::vector<int> WorkerRowNumbers() const;
    // The rows (from 1) that a running, unstopped worker grabs for, in start order.
    std::vector<int> GrabbingRowNumbers() const;

private:
    struct WorkerHandle {
        int rowNumber = 0;
        std::vector<int> partyRows;
        std::shared_ptr<WorkerLifetime> lifetime;
        std::jthread thread;
    };

    void DispatchGrabWorkers(const std::stop_token& stop);
    bool IsRowGrabbing(int rowNumber) const;
    void StartWorkerForParty(GrabParty party);
    const WorkerHandle* LatestHandleForRow(int rowNumber) const;
    void ReleaseEndedWorkers();
    void SetRowState(int rowNumber, const RowState& state);
    // A worker ends: when none is left and grabbing runs, grabbing has ended.
    void OnWorkerEnded();
    void EndIfNoneGrabbing(std::unique_lock<std::mutex>& runLock);

    std::stop_source shutdown_;
    LivePacing livePacing_;
    BookedTrips bookedTrips_;
    SessionWatch sessionWatch_;
    ThrottleGate throttle_;  // one pause for every worker while the service throttles
    GrabWorkerContext context_;

    std::mutex dispatcherMutex_;
    std::jthread dispatcher_;

    mutable std::mutex handlesMutex_;  // guards handles_
    std::vector<WorkerHandle> handles_;

    mutable std::mutex runMutex_;  // guards the three below
    bool running_ = false;
    int dispatching_ = 0;  // dispatchers started and not yet done starting their workers
    int workerCount_ = 0;  // workers started and not yet ended, stopped ones included
};

}  // namespace lunvex
