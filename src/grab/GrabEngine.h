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
// handed to the user is done: a start skips it until the user asks to grab it again.

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "grab/BookedTrips.h"
#include "grab/ConcludedRows.h"
#include "grab/GrabPacing.h"
#include "grab/GrabParty.h"
#include "grab/GrabWorker.h"
#include "grab/SessionWatch.h"
#include "grab/SessionWatchingService.h"
#include "grab/ThrottleGate.h"

namespace lunvex {

class GrabListModel;
class GrabObserver;
class GrabService;
class WorkerLifetime;

class GrabEngine {
public:
    // The observer must not block: it is called from worker threads and from the UI thread.
    GrabEngine(const GrabListModel& list, GrabService& service, GrabObserver& observer,
               GrabPacing pacing = {});
    GrabEngine(const GrabEngine&) = delete;
    GrabEngine& operator=(const GrabEngine&) = delete;
    // Ends every worker (order-number polls included) and waits for the threads.
    ~GrabEngine();

    // The start command: starts the dispatcher and disables the start button. `returnDate`
    // ("yyyy-MM-dd") goes with every order as its return date.
    void StartGrabbing(const std::string& returnDate);
    // The stop command: stops the dispatcher and every worker, and enables the start button.
    void StopGrabbing();
    // The user's 重新抢票 for one row (from 1): grabs it again although its order was placed or
    // handed over, at once unless its worker still runs.
    void RegrabRow(int rowNumber, const std::string& returnDate);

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

    void DispatchGrabWorkers(const std::stop_token& stop, const std::string& returnDate);
    bool IsRowGrabbing(int rowNumber) const;
    void StartWorkerForParty(GrabParty party, const std::string& returnDate);
    const WorkerHandle* LatestHandleForRow(int rowNumber) const;
    void ReleaseEndedWorkers();

    std::stop_source shutdown_;
    ConcludedRows concludedRows_;  // never started again by a start
    LivePacing livePacing_;
    BookedTrips bookedTrips_;
    SessionWatch sessionWatch_;
    SessionWatchingService watchingService_;  // what the workers talk to
    ThrottleGate throttle_;
    GrabWorkerContext context_;

    std::mutex dispatcherMutex_;
    std::jthread dispatcher_;

    mutable std::mutex handlesMutex_;  // guards handles_
    std::vector<WorkerHandle> handles_;
};

}  // namespace lunvex
