#pragma once
// One grab worker: reads its grab-list row once, then queries the wanted train and runs an order
// attempt for every wanted seat class that has tickets, until an order is placed or its result
// has to be checked by hand, or grabbing is stopped.

#include <memory>
#include <set>
#include <stop_token>
#include <string>

#include "client/Records.h"
#include "grab/GrabPacing.h"
#include "grab/GrabTask.h"
#include "grab/LivePacing.h"
#include "grab/OrderBackoff.h"

namespace lunvex {

class ConcludedRows;
class GrabListModel;
class GrabObserver;
class GrabService;
class WorkerLifetime;

// What every worker of one engine shares.
struct GrabWorkerContext {
    const GrabListModel& list;
    GrabService& service;
    GrabObserver& observer;
    GrabPacing pacing;
    LivePacing& livePacing;    // the query pauses, read at every pause
    std::stop_token shutdown;  // the program is ending
    ConcludedRows& concludedRows;
};

class GrabWorker {
public:
    // `rowNumber` counts grab-list rows from 1. `predecessor`, when given, is the row's earlier
    // worker that was stopped but had not ended yet: this worker starts grabbing only after it
    // has ended, and not at all when it concluded.
    GrabWorker(const GrabWorkerContext& context, int rowNumber, std::string returnDate,
               std::shared_ptr<WorkerLifetime> lifetime,
               std::shared_ptr<const WorkerLifetime> predecessor);

    // The thread body. `stop` is the stop command: the worker ends at its next pause, or before
    // its next query or order step.
    void Run(std::stop_token stop);

private:
    enum class CycleOutcome { kNoOrder, kConcluded, kStopped };

    bool RunUntilEnd(const std::stop_token& stop);
    bool Grab(GrabTask& task, const std::stop_token& stop);
    CycleOutcome TryWantedClasses(GrabTask& task, const TrainRecord& train,
                                  const std::stop_token& stop);
    bool MayAttempt(const GrabTask& task, const TrainRecord& train, const std::string& seatType);
    void WriteLogLine(const char* opening, const GrabTask& task);
    void ReportRefusal(const GrabTask& task, const std::string& reason);

    const GrabWorkerContext& context_;
    int rowNumber_;
    std::string returnDate_;
    std::shared_ptr<WorkerLifetime> lifetime_;
    std::shared_ptr<const WorkerLifetime> predecessor_;
    std::set<std::string> loggedRefusals_;  // each reason is logged once
    std::string shownStatus_;
    OrderBackoff backoff_;
};

}  // namespace lunvex
