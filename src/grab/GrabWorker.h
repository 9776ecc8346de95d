#pragma once
// One grab worker: grabs for one party of grab-list rows (a single row is a party of one). It
// queries the wanted train and runs an order attempt for every wanted seat class that has
// enough tickets for the party, until an order is placed or its result has to be checked by
// hand, or grabbing is stopped. Rows whose passenger got an order for the same trip elsewhere
// leave the party.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "client/Records.h"
#include "grab/GrabPacing.h"
#include "grab/GrabParty.h"
#include "grab/LivePacing.h"
#include "grab/OrderBackoff.h"
#include "grab/RowState.h"
#include "grab/ThrottleGate.h"

namespace lunvex {

class BookedTrips;
class GrabListModel;
class GrabObserver;
class TicketService;
class SessionWatch;
class WorkerLifetime;

// What every worker of one engine shares.
struct GrabWorkerContext {
    GrabListModel& list;  // the rows' requests and states
    TicketService& service;
    GrabObserver& observer;
    GrabPacing pacing;
    LivePacing& livePacing;    // the query pauses, read at every pause
    std::stop_token shutdown;  // the program is ending
    BookedTrips& bookedTrips;
    SessionWatch& session;   // without a session, workers query but do not order
    ThrottleGate& throttle;  // no worker queries while the service throttles the account
    // Called on the worker's thread as it ends, before its lifetime says so.
    std::function<void()> workerEnded;
};

class GrabWorker {
public:
    // `predecessors`, when given, are earlier workers of the party's rows that were stopped but
    // had not ended yet: this worker starts grabbing only after they have ended, and without
    // the rows whose order they placed.
    GrabWorker(const GrabWorkerContext& context, GrabParty party,
               std::shared_ptr<WorkerLifetime> lifetime,
               std::vector<std::shared_ptr<const WorkerLifetime>> predecessors);

    // The thread body. `stop` is the stop command: the worker ends at its next pause, or before
    // its next query or order step.
    void Run(std::stop_token stop);

private:
    enum class CycleOutcome { kNoOrder, kConcluded, kStopped };

    bool RunUntilEnd(const std::stop_token& stop);
    bool Grab(const std::stop_token& stop);
    CycleOutcome TryWantedClasses(const TrainRecord& train, const std::stop_token& stop);
    void Conclude(const RowState& done, const std::string& seatClass);
    std::optional<ThrottleGate::Ticket> WaitForQueryTurn(const std::stop_token& stop);
    bool ReportThrottled(const ThrottleGate::Ticket& turn);
    bool ShowSessionStatus();
    void ShowSessionLost();
    // Drops the rows whose trip another row has booked; false when no row is left.
    bool DropBookedRows();
    void ShowPartyRows();
    void ShowPartyState(const RowState& state);
    void ShowState(const RowState& state);
    // Moves the row in the list, unless the list refuses the move; the list tells the change.
    void SetRowState(GrabRowId row, const RowState& state);
    bool MayAttempt(const GrabRequest& request, const TrainRecord& train,
                    const std::string& seatType, std::size_t partySize);
    void ReportRefusal(const GrabRequest& request, OrderStep step, const std::string& reason);

    const GrabWorkerContext& context_;
    GrabParty party_;  // the rows still grabbing
    std::shared_ptr<WorkerLifetime> lifetime_;
    std::vector<std::shared_ptr<const WorkerLifetime>> predecessors_;
    std::vector<GrabRowId> shownRows_;  // the rows whose party state was shown last
    std::set<std::pair<OrderStep, std::string>> loggedRefusals_;  // each is logged once
    RowState shownState_;                                         // the party's state shown last
    ThrottleGate::Place throttlePlace_;  // where the worker stands at the throttling pause
    OrderBackoff backoff_;
};

}  // namespace lunvex
