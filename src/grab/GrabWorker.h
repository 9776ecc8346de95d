#pragma once
// One grab worker: grabs for one journey of the grab list. Each round it queries every date and
// station pair of the journey once (RoundQueries), through the shared throttle and at the live
// pace, records what each query saw of the journey's trains in the row's progress, and orders
// the preferred alternative that has enough tickets of a wanted class for every traveller:
// dates in the journey's order, then trains, then seat classes. The first order placed (or
// handed to the user) ends the journey. A date not on sale yet waits for its opening on the
// sale calendar's clock; while another journey's order is unpaid the worker queries on and
// orders nothing.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "client/Records.h"
#include "grab/GrabJourney.h"
#include "grab/GrabPacing.h"
#include "grab/GrabRowId.h"
#include "grab/JourneyProgress.h"
#include "grab/LivePacing.h"
#include "grab/OrderBackoff.h"
#include "grab/RowState.h"
#include "grab/ThrottleGate.h"

namespace lunvex {

class GrabListModel;
class GrabObserver;
class SaleCalendar;
class SessionWatch;
class TicketService;
class UnpaidHold;
class WorkerLifetime;

// What every worker of one engine shares.
struct GrabWorkerContext {
    GrabListModel& list;  // the journeys, their states and progress
    TicketService& service;
    GrabObserver& observer;
    GrabPacing pacing;
    LivePacing& livePacing;    // the query pauses, read at every pause
    std::stop_token shutdown;  // the program is ending
    UnpaidHold& unpaidHold;    // an unpaid order of one journey holds the others' orders
    SaleCalendar& calendar;    // when each date goes on sale, on the service's clock
    SessionWatch& session;     // without a session, workers query but do not order
    ThrottleGate& throttle;    // no worker queries while the service throttles the account
    // Called on the worker's thread as it ends, before its lifetime says so.
    std::function<void()> workerEnded;
};

class GrabWorker {
public:
    // `predecessors`, when given, are earlier workers of the journey that were stopped but had
    // not ended yet: this worker starts grabbing only after they have ended, and not at all when
    // one of them concluded the journey.
    GrabWorker(const GrabWorkerContext& context, GrabRowId row, GrabJourney journey,
               std::shared_ptr<WorkerLifetime> lifetime,
               std::vector<std::shared_ptr<const WorkerLifetime>> predecessors);

    // The thread body. `stop` is the stop command: the worker ends at its next pause, or before
    // its next query or order step.
    void Run(std::stop_token stop);

private:
    enum class Outcome { kNoOrder, kConcluded, kStopped };

    // An alternative a round found with enough tickets of one wanted class.
    struct Candidate {
        std::size_t dateIndex = 0;
        std::size_t trainRank = 0;
        std::size_t classIndex = 0;
        TravelDate date;
        TrainRecord train;
        JourneyTrain journeyTrain;
    };

    bool RunUntilEnd(const std::stop_token& stop);
    bool Grab(const std::stop_token& stop);
    // One round's queries; the candidates they found, or nothing when stopped.
    std::optional<std::vector<Candidate>> QueryRound(const std::stop_token& stop, int& tryCount);
    // One query; false when stopped.
    bool RunQuery(const JourneyQuery& query, const std::stop_token& stop, int& tryCount,
                  std::vector<Candidate>& found);
    void RecordTrains(const JourneyQuery& query, const std::vector<TrainRecord>& trains,
                      std::vector<Candidate>& found);
    Outcome OrderPreferred(std::vector<Candidate> candidates, const std::stop_token& stop);
    Outcome TryCandidate(const Candidate& candidate, const std::stop_token& stop);
    void Conclude(const RowState& done, const Candidate& candidate, const std::string& seatClass);
    // Whether the date waits for its sale opening now; marks its alternatives so.
    bool DateWaits(std::size_t dateIndex);
    void MarkDate(std::size_t dateIndex, const AlternativeState& state);
    void MarkEveryDate(AlternativeStatus status, std::optional<std::size_t> except = {});
    void ShowWaitingDates();
    std::optional<ThrottleGate::Ticket> WaitForQueryTurn(const std::stop_token& stop);
    bool ReportThrottled(const ThrottleGate::Ticket& turn);
    // Without a session or while another journey's order is unpaid the row says so (true).
    bool ShowOrderBlock();
    void ShowState(const RowState& state);
    void ShowStateOnce(const RowState& state);
    bool MayAttempt(const Candidate& candidate, const std::string& seatType);
    // Whether a train of a date before `dateIndex` was seen that may be ordered now.
    bool HasOrderableBefore(const std::vector<Candidate>& found, std::size_t dateIndex);
    void ReportRefusal(const Candidate& candidate, OrderStep step, const std::string& reason);
    std::size_t DateIndex(TravelDate date) const;

    const GrabWorkerContext& context_;
    GrabRowId row_;
    GrabJourney journey_;
    std::shared_ptr<WorkerLifetime> lifetime_;
    std::vector<std::shared_ptr<const WorkerLifetime>> predecessors_;
    std::set<std::pair<OrderStep, std::string>> loggedRefusals_;  // each is logged once
    RowState shownState_{RowStatus::kWaiting, "-"};               // the row's state shown last
    ThrottleGate::Place throttlePlace_;  // where the worker stands at the throttling pause
    OrderBackoff backoff_;
};

}  // namespace lunvex
