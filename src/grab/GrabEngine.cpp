#include "grab/GrabEngine.h"

#include <algorithm>
#include <utility>

#include "grab/GrabListModel.h"
#include "grab/GrabObserver.h"
#include "grab/ReadGrabTask.h"
#include "grab/WorkerLifetime.h"

namespace lunvex {

GrabEngine::GrabEngine(const GrabListModel& list, GrabService& service, GrabObserver& observer,
                       GrabPacing pacing)
    : livePacing_(PacingSettings{.queryPause = pacing.cyclePause,
                                 .failedQueryPause = pacing.failedQueryPause}),
      sessionWatch_(service, observer, pacing.sessionCheckInterval),
      watchingService_(service, sessionWatch_),
      throttle_(pacing.throttleFirstPause, pacing.throttleLongestPause),
      context_{list,         watchingService_, observer,
               pacing,       livePacing_,      shutdown_.get_token(),
               bookedTrips_, concludedRows_,   sessionWatch_,
               throttle_} {}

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

void GrabEngine::StartGrabbing(const std::string& returnDate) {
    // Disabled before any worker exists, so a worker's success in 硬座 enables it afterwards.
    context_.observer.SetStartButtonEnabled(false);
    sessionWatch_.StartChecking();
    {
        std::lock_guard lock(dispatcherMutex_);
        if (dispatcher_.joinable()) {
            dispatcher_.join();  // an earlier dispatcher ends as soon as its workers are started
        }
        dispatcher_ = std::jthread(
            [this, returnDate](std::stop_token stop) { DispatchGrabWorkers(stop, returnDate); });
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
        std::lock_guard lock(handlesMutex_);
        ReleaseEndedWorkers();
        for (WorkerHandle& handle : handles_) {
            handle.thread.request_stop();
        }
    }
    context_.observer.SetStartButtonEnabled(true);
}

void GrabEngine::RestoreDoneRow(int rowNumber) {
    concludedRows_.Add(rowNumber);
    if (const std::optional<GrabTask> task = ReadGrabTask(context_.list, rowNumber - 1)) {
        bookedTrips_.Add(TripKey(*task), rowNumber);
    }
}

void GrabEngine::RegrabRow(int rowNumber, const std::string& returnDate) {
    concludedRows_.Forget(rowNumber);
    bookedTrips_.ForgetRow(rowNumber);
    std::lock_guard lock(handlesMutex_);
    ReleaseEndedWorkers();
    std::optional<GrabTask> task = ReadGrabTask(context_.list, rowNumber - 1);
    if (task && !IsRowGrabbing(rowNumber)) {
        StartWorkerForParty(GrabParty{{GrabPartyMember{rowNumber, std::move(*task)}}}, returnDate);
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

void GrabEngine::DispatchGrabWorkers(const std::stop_token& stop, const std::string& returnDate) {
    const int rowCount = context_.list.RowCount();
    {
        std::lock_guard lock(handlesMutex_);
        ReleaseEndedWorkers();
        std::vector<GrabPartyMember> rows;
        for (int rowNumber = 1; rowNumber <= rowCount; ++rowNumber) {
            std::optional<GrabTask> task = ReadGrabTask(context_.list, rowNumber - 1);
            if (task && !IsRowGrabbing(rowNumber) && !concludedRows_.Contains(rowNumber)) {
                rows.push_back(GrabPartyMember{rowNumber, std::move(*task)});
            }
        }
        for (GrabParty& party : FormGrabParties(std::move(rows))) {
            if (stop.stop_requested()) {
                break;
            }
            StartWorkerForParty(std::move(party), returnDate);
        }
    }
    context_.observer.AppendLogLine("抢票开始！\r\n");
}

bool GrabEngine::IsRowGrabbing(int rowNumber) const {
    const WorkerHandle* latest = LatestHandleForRow(rowNumber);
    return latest && !latest->lifetime->HasEnded() &&
           !latest->thread.get_stop_token().stop_requested();
}

// A row whose stopped worker has not ended yet makes the new worker wait for it.
void GrabEngine::StartWorkerForParty(GrabParty party, const std::string& returnDate) {
    std::vector<std::shared_ptr<const WorkerLifetime>> predecessors;
    std::vector<int> partyRows;
    for (const GrabPartyMember& member : party.members) {
        partyRows.push_back(member.rowNumber);
        if (const WorkerHandle* latest = LatestHandleForRow(member.rowNumber);
            latest && !latest->lifetime->HasEnded()) {
            predecessors.push_back(latest->lifetime);
        }
    }
    auto lifetime = std::make_shared<WorkerLifetime>();
    auto worker = std::make_shared<GrabWorker>(context_, std::move(party), returnDate, lifetime,
                                               std::move(predecessors));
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
