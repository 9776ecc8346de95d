#include "grab/GrabEngine.h"

#include <algorithm>
#include <utility>

#include "grab/GrabListModel.h"
#include "grab/GrabObserver.h"
#include "grab/WorkerLifetime.h"

namespace lunvex {

GrabEngine::GrabEngine(GrabListModel& list, TicketService& service, GrabObserver& observer,
                       GrabPacing pacing)
    : livePacing_(PacingSettings{.queryPause = pacing.cyclePause,
                                 .failedQueryPause = pacing.failedQueryPause}),
      sessionWatch_(service, observer, pacing.sessionCheckInterval),
      throttle_({.firstPause = pacing.throttleFirstPause,
                 .longestPause = pacing.throttleLongestPause,
                 .jitterPercent = pacing.throttleJitterPercent,
                 .probeFirst = pacing.throttleProbeFirst}),
      context_{list,         service,
               observer,     pacing,
               livePacing_,  shutdown_.get_token(),
               bookedTrips_, sessionWatch_,
               throttle_,    [this] { OnWorkerEnded(); }} {}

GrabEngine::~GrabEngine() {
    shutdown_.request_stop();
    sessionWatch_.StopChecking();
    {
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
    for (WorkerHandle& handle : handles) {
        handle.thread.request_stop();
    }
    handles.clear();  // joins every worker thread
}

void GrabEngine::StartGrabbing() {
    // Disabled before any worker exists, so a worker's success in 硬座 enables it afterwards.
    context_.observer.SetStartButtonEnabled(false);
    context_.observer.ShowGrabbingRunning(true);
    {
        std::lock_guard lock(runMutex_);
        running_ = true;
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
    context_.observer.SetStartButtonEnabled(true);
    context_.observer.ShowGrabbingRunning(false);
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
// ended: the log says so once and the buttons are idle again.
void GrabEngine::EndIfNoneGrabbing(std::unique_lock<std::mutex>& runLock) {
    if (!running_ || dispatching_ > 0 || workerCount_ > 0 || shutdown_.stop_requested()) {
        return;
    }
    running_ = false;
    runLock.unlock();
    sessionWatch_.StopChecking();
    context_.observer.AppendLogLine("抢票结束\r\n");
    context_.observer.SetStartButtonEnabled(true);
    context_.observer.ShowGrabbingRunning(false);
    context_.observer.ShowGrabbingEnded();
}

void GrabEngine::SetRowState(int rowNumber, const RowState& state) {
    if (context_.list.SetState(rowNumber - 1, state)) {
        context_.observer.ShowRowState(rowNumber, state);
    }
}

bool GrabEngine::MarkOrderGone(const std::string& orderId, RowStatus gone) {
    bool found = false;
    for (int row = 0; row < context_.list.RowCount() && !orderId.empty(); ++row) {
        const std::optional<RowState> state = context_.list.State(row);
        if (state && state->IsDone() && state->detail == orderId) {
            found = true;
            bookedTrips_.ForgetRow(row + 1);
            SetRowState(row + 1, {gone, orderId});
        }
    }
    return found;
}

void GrabEngine::RestoreDoneRow(int rowNumber) {
    if (const std::optional<GrabRequest> request = context_.list.Request(rowNumber - 1)) {
        bookedTrips_.Add(TripKey(*request), rowNumber);
    }
}

void GrabEngine::RegrabRow(int rowNumber) {
    bookedTrips_.ForgetRow(rowNumber);
    SetRowState(rowNumber, {});
    std::lock_guard lock(handlesMutex_);
    ReleaseEndedWorkers();
    std::optional<GrabRequest> request = context_.list.Request(rowNumber - 1);
    if (request && IsRunning() && !IsRowGrabbing(rowNumber)) {
        StartWorkerForParty(GrabParty{{GrabPartyMember{rowNumber, std::move(*request)}}});
    }
}

bool GrabEngine::RemoveRowIfIdle(int rowNumber, const std::function<void()>& remove) {
    std::lock_guard lock(handlesMutex_);
    ReleaseEndedWorkers();
    if (LatestHandleForRow(rowNumber) != nullptr) {
        return false;
    }
    remove();
    return true;
}

bool GrabEngine::HasLiveWorker(int rowNumber) const {
    std::lock_guard lock(handlesMutex_);
    const WorkerHandle* latest = LatestHandleForRow(rowNumber);
    return latest != nullptr && !latest->lifetime->HasEnded();
}

int GrabEngine::LiveWorkerCount() const {
    std::lock_guard lock(handlesMutex_);
    return static_cast<int>(std::count_if(handles_.begin(), handles_.end(),
                                          [](const auto& h) { return !h.lifetime->HasEnded(); }));
}

std::vector<int> GrabEngine::WorkerRowNumbers() const {
    std::lock_guard lock(handlesMutex_);
    std::vector<int> rowNumbers;
    for (const WorkerHandle& handle : handles_) {
        rowNumbers.push_back(handle.rowNumber);
    }
    return rowNumbers;
}

std::vector<int> GrabEngine::GrabbingRowNumbers() const {
    std::lock_guard lock(handlesMutex_);
    std::vector<int> rowNumbers;
    for (const WorkerHandle& handle : handles_) {
        if (!handle.lifetime->HasEnded() && !handle.thread.get_stop_token().stop_requested()) {
            rowNumbers.insert(rowNumbers.end(), handle.partyRows.begin(), handle.partyRows.end());
        }
    }
    return rowNumbers;
}

void GrabEngine::DispatchGrabWorkers(const std::stop_token& stop) {
    const int rowCount = context_.list.RowCount();
    {
        std::lock_guard lock(handlesMutex_);
        ReleaseEndedWorkers();
        std::vector<GrabPartyMember> rows;
        for (int rowNumber = 1; rowNumber <= rowCount; ++rowNumber) {
            const std::optional<GrabListRow> row = context_.list.Row(rowNumber - 1);
            if (row && !IsRowGrabbing(rowNumber) && !row->state.IsDone()) {
                rows.push_back(GrabPartyMember{rowNumber, row->request});
            }
        }
        for (GrabParty& party : FormGrabParties(std::move(rows))) {
            if (stop.stop_requested()) {
                break;
            }
            StartWorkerForParty(std::move(party));
        }
    }
    context_.observer.AppendLogLine("抢票开始！\r\n");
    std::unique_lock lock(runMutex_);
    --dispatching_;
    EndIfNoneGrabbing(lock);
}

bool GrabEngine::IsRowGrabbing(int rowNumber) const {
    const WorkerHandle* latest = LatestHandleForRow(rowNumber);
    return latest && !latest->lifetime->HasEnded() &&
           !latest->thread.get_stop_token().stop_requested();
}

// A row whose stopped worker has not ended yet makes the new worker wait for it.
void GrabEngine::StartWorkerForParty(GrabParty party) {
    std::vector<std::shared_ptr<const WorkerLifetime>> predecessors;
    std::vector<int> partyRows;
    for (const GrabPartyMember& member : party.members) {
        partyRows.push_back(member.rowNumber);
        if (const WorkerHandle* latest = LatestHandleForRow(member.rowNumber);
            latest && !latest->lifetime->HasEnded()) {
            predecessors.push_back(latest->lifetime);
        }
    }
    {
        std::lock_guard lock(runMutex_);
        ++workerCount_;
    }
    auto lifetime = std::make_shared<WorkerLifetime>();
    auto worker =
        std::make_shared<GrabWorker>(context_, std::move(party), lifetime, std::move(predecessors));
    const int firstRow = partyRows.front();
    handles_.push_back(WorkerHandle{
        firstRow, std::move(partyRows), std::move(lifetime),
        std::jthread([worker](std::stop_token stop) { worker->Run(std::move(stop)); })});
}

const GrabEngine::WorkerHandle* GrabEngine::LatestHandleForRow(int rowNumber) const {
    const auto latest =
        std::find_if(handles_.rbegin(), handles_.rend(), [rowNumber](const WorkerHandle& h) {
            return std::find(h.partyRows.begin(), h.partyRows.end(), rowNumber) !=
                   h.partyRows.end();
        });
    return latest == handles_.rend() ? nullptr : &*latest;
}

void GrabEngine::ReleaseEndedWorkers() {
    // An ended worker has only its return left to do, so joining it does not wait.
    std::erase_if(handles_, [](const WorkerHandle& h) { return h.lifetime->HasEnded(); });
}

}  // namespace lunvex
