#include "grab/GrabEngine.h"

#include <algorithm>
#include <utility>

#include "grab/GrabListModel.h"
#include "grab/GrabObserver.h"
#include "grab/WorkerLifetime.h"

namespace lunvex {

GrabEngine::GrabEngine(GrabListModel& list, TicketService& service, GrabObserver& observer,
                       GrabPacing pacing, UserSession* session, SaleCalendar* calendar)
    : session_(session != nullptr ? *session : ownSession_),
      livePacing_(PacingSettings{.queryPause = pacing.cyclePause,
                                 .failedQueryPause = pacing.failedQueryPause}),
      sessionWatch_(service, observer, session_, pacing.sessionCheckInterval),
      throttle_({.firstPause = pacing.throttleFirstPause,
                 .longestPause = pacing.throttleLongestPause,
                 .jitterPercent = pacing.throttleJitterPercent,
                 .probeFirst = pacing.throttleProbeFirst}),
      context_{list,
               service,
               observer,
               pacing,
               livePacing_,
               shutdown_.get_token(),
               unpaidHold_,
               calendar != nullptr ? *calendar : ownCalendar_,
               sessionWatch_,
               throttle_,
               [this] { OnWorkerEnded(); }} {}

GrabEngine::~GrabEngine() {
    // Requested first, so that the last workers ending below do not make EndIfNoneGrabbing report
    // to the observer.
    shutdown_.request_stop();
    sessionWatch_.StopChecking();
    {
        // The dispatcher is joined before the handles are taken; otherwise it could still add a
        // worker that nobody stops here.
        std::lock_guard lock(dispatcherMutex_);
        if (dispatcher_.joinable()) {
            dispatcher_.request_stop();
            dispatcher_.join();
        }
    }
    std::vector<WorkerHandle> handles;
    {
        std::lock_guard lock(handlesMutex_);
        handles.swap(handles_);
    }
    // Every worker is asked to stop before the first join, so they wind down together instead of
    // one after another.
    for (WorkerHandle& handle : handles) {
        handle.thread.request_stop();
    }
    handles.clear();  // joins every worker thread
}

void GrabEngine::StartGrabbing() {
    {
        std::lock_guard lock(runMutex_);
        running_ = true;
        nothingToGrab_ = false;
        ++dispatching_;
    }
    sessionWatch_.StartChecking();
    {
        std::lock_guard lock(dispatcherMutex_);
        if (dispatcher_.joinable()) {
            dispatcher_.join();  // an earlier dispatcher ends as soon as its workers are started
        }
        dispatcher_ = std::jthread([this](std::stop_token stop) { DispatchGrabWorkers(stop); });
    }
}

void GrabEngine::StopGrabbing() {
    {
        // A dispatcher that has not started its workers yet starts none; one that has, has put
        // them into the list, where they are stopped below.
        std::lock_guard lock(dispatcherMutex_);
        dispatcher_.request_stop();
    }
    sessionWatch_.StopChecking();
    {
        std::lock_guard lock(runMutex_);
        running_ = false;
    }
    {
        std::lock_guard lock(handlesMutex_);
        ReleaseEndedWorkers();
        for (WorkerHandle& handle : handles_) {
            handle.thread.request_stop();
        }
    }
    context_.observer.OnGrabEvent(GrabStopped{});
}

bool GrabEngine::IsRunning() const {
    std::lock_guard lock(runMutex_);
    return running_;
}

void GrabEngine::OnWorkerEnded() {
    std::unique_lock lock(runMutex_);
    --workerCount_;
    EndIfNoneGrabbing(lock);
}

// Grabbing that runs and has no worker left, once the dispatcher has started its workers, has
// ended, once.
void GrabEngine::EndIfNoneGrabbing(std::unique_lock<std::mutex>& runLock) {
    if (!running_ || dispatching_ > 0 || workerCount_ > 0 || shutdown_.stop_requested()) {
        return;
    }
    running_ = false;
    const bool nothingToGrab = std::exchange(nothingToGrab_, false);
    runLock.unlock();
    sessionWatch_.StopChecking();
    context_.observer.OnGrabEvent(GrabEnded{nothingToGrab});
}

bool GrabEngine::MarkOrderGone(const std::string& orderId, RowStatus gone) {
    if (orderId.empty()) {
        return false;
    }
    unpaidHold_.Release(orderId);
    bool found = false;
    for (const GrabListRow& row : context_.list.Rows()) {
        if (row.state.IsDone() && row.state.detail == orderId) {
            found = true;
            context_.list.SetState(row.id, {gone, orderId});
            StartIfRunning(row.id);
        }
    }
    return found;
}

std::vector<std::string> GrabEngine::OnUnfinishedOrdersSeen(const UnfinishedOrderList& orders) {
    std::vector<std::string> listed;
    for (const OrderRecord& ticket : orders.tickets) {
        listed.push_back(ticket.sequence_no);
    }
    return unpaidHold_.ReleaseUnlisted(listed);
}

void GrabEngine::RestoreHold(const std::string& orderId, GrabRowId journey) {
    if (!orderId.empty()) {
        unpaidHold_.Hold(journey, orderId);
    }
}

std::vector<std::string> GrabEngine::RestoreHoldsFromList() {
    std::vector<std::string> held;
    for (const GrabListRow& row : context_.list.Rows()) {
        if (row.state.status == RowStatus::kOrdered && !row.state.detail.empty()) {
            RestoreHold(row.state.detail, row.id);
            held.push_back(row.state.detail);
        }
    }
    return held;
}

std::optional<std::string> GrabEngine::UnpaidOrderHolding(GrabRowId journey) const {
    return unpaidHold_.HeldFor(journey);
}

// The journey's own order, unpaid, still holds the others: the service keeps it until it is paid
// or gone, whatever the user grabs anew.
void GrabEngine::RegrabRow(GrabRowId row) {
    context_.list.SetState(row, {});
    StartIfRunning(row);
}

void GrabEngine::StartIfRunning(GrabRowId row) {
    std::lock_guard lock(handlesMutex_);
    ReleaseEndedWorkers();
    std::optional<GrabJourney> journey = context_.list.Journey(row);
    if (journey && IsRunning() && !IsRowGrabbing(row)) {
        StartWorkerFor(row, std::move(*journey));
    }
}

bool GrabEngine::RemoveRowIfIdle(GrabRowId row) {
    std::lock_guard lock(handlesMutex_);
    ReleaseEndedWorkers();
    if (LatestHandleForRow(row) != nullptr) {
        return false;
    }
    context_.list.RemoveRow(row);
    return true;
}

bool GrabEngine::HasLiveWorker(GrabRowId row) const {
    std::lock_guard lock(handlesMutex_);
    const WorkerHandle* latest = LatestHandleForRow(row);
    return latest != nullptr && !latest->lifetime->HasEnded();
}

int GrabEngine::LiveWorkerCount() const {
    std::lock_guard lock(handlesMutex_);
    return static_cast<int>(std::count_if(handles_.begin(), handles_.end(),
                                          [](const auto& h) { return !h.lifetime->HasEnded(); }));
}

std::vector<GrabRowId> GrabEngine::WorkerRows() const {
    std::lock_guard lock(handlesMutex_);
    std::vector<GrabRowId> rows;
    for (const WorkerHandle& handle : handles_) {
        rows.push_back(handle.row);
    }
    return rows;
}

std::vector<GrabRowId> GrabEngine::GrabbingRows() const {
    std::lock_guard lock(handlesMutex_);
    std::vector<GrabRowId> rows;
    for (const WorkerHandle& handle : handles_) {
        if (!handle.lifetime->HasEnded() && !handle.thread.get_stop_token().stop_requested()) {
            rows.push_back(handle.row);
        }
    }
    return rows;
}

void GrabEngine::DispatchGrabWorkers(const std::stop_token& stop) {
    bool startedAny = false;
    {
        std::lock_guard lock(handlesMutex_);
        ReleaseEndedWorkers();
        for (GrabListRow& row : context_.list.Rows()) {
            if (stop.stop_requested()) {
                break;
            }
            if (!IsRowGrabbing(row.id) && !row.state.IsDone()) {
                StartWorkerFor(row.id, std::move(row.journey));
                startedAny = true;
            }
        }
    }
    // Grabbing begins when a row grabs, one of this start's or one that was grabbing already.
    bool nothingToGrab = false;
    {
        std::lock_guard lock(runMutex_);
        nothingToGrab = !startedAny && workerCount_ == 0 && !stop.stop_requested();
        nothingToGrab_ = nothingToGrab;
    }
    if (!nothingToGrab && !stop.stop_requested()) {  // a stop told GrabStopped already
        context_.observer.OnGrabEvent(GrabStarted{});
    }
    std::unique_lock lock(runMutex_);
    --dispatching_;
    EndIfNoneGrabbing(lock);
}

bool GrabEngine::IsRowGrabbing(GrabRowId row) const {
    const WorkerHandle* latest = LatestHandleForRow(row);
    return latest && !latest->lifetime->HasEnded() &&
           !latest->thread.get_stop_token().stop_requested();
}

// A journey whose stopped worker has not ended yet makes the new worker wait for it.
void GrabEngine::StartWorkerFor(GrabRowId row, GrabJourney journey) {
    std::vector<std::shared_ptr<const WorkerLifetime>> predecessors;
    if (const WorkerHandle* latest = LatestHandleForRow(row);
        latest && !latest->lifetime->HasEnded()) {
        predecessors.push_back(latest->lifetime);
    }
    {
        std::lock_guard lock(runMutex_);
        ++workerCount_;
    }
    auto lifetime = std::make_shared<WorkerLifetime>();
    auto worker = std::make_shared<GrabWorker>(context_, row, std::move(journey), lifetime,
                                               std::move(predecessors));
    handles_.push_back(WorkerHandle{
        row, std::move(lifetime),
        std::jthread([worker](std::stop_token stop) { worker->Run(std::move(stop)); })});
}

const GrabEngine::WorkerHandle* GrabEngine::LatestHandleForRow(GrabRowId row) const {
    const auto latest = std::find_if(handles_.rbegin(), handles_.rend(),
                                     [row](const WorkerHandle& h) { return h.row == row; });
    return latest == handles_.rend() ? nullptr : &*latest;
}

void GrabEngine::ReleaseEndedWorkers() {
    // An ended worker has only its return left to do, so joining it does not wait.
    std::erase_if(handles_, [](const WorkerHandle& h) { return h.lifetime->HasEnded(); });
}

}  // namespace lunvex
