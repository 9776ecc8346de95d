#include "grab/GrabWorker.h"

#include <utility>

#include "grab/ConcludedRows.h"
#include "grab/GrabObserver.h"
#include "grab/GrabService.h"
#include "grab/OrderAttempt.h"
#include "grab/ReadGrabTask.h"
#include "grab/SeatClassTable.h"
#include "grab/StopAwareSleep.h"
#include "grab/WorkerLifetime.h"
#include "util/TextOps.h"

namespace lunvex {

namespace {

const std::string kSuccess = "成功";
const std::string kHardSeatCode = "1";

// The service words some refusals as HTML (a link to the unfinished orders): the text alone.
std::string WithoutMarkup(const std::string& text) {
    std::string plain;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>' && inTag) {
            inTag = false;
        } else if (!inTag) {
            plain += c;
        }
    }
    return plain;
}

void TakeTrainValues(GrabTask& task, const TrainRecord& train, const std::string& seatType) {
    task.trainNo = train.trainNo;
    task.trainLocation = train.locationCode;
    task.seatType = seatType;
    task.secretStr = train.secretStr;
    task.leftTicket = train.leftTicket;
}

}  // namespace

GrabWorker::GrabWorker(const GrabWorkerContext& context, int rowNumber, std::string returnDate,
                       std::shared_ptr<WorkerLifetime> lifetime,
                       std::shared_ptr<const WorkerLifetime> predecessor)
    : context_(context),
      rowNumber_(rowNumber),
      returnDate_(std::move(returnDate)),
      lifetime_(std::move(lifetime)),
      predecessor_(std::move(predecessor)),
      backoff_(context.pacing.orderRetryFirstWait, context.pacing.orderRetryLongestWait) {}

void GrabWorker::Run(std::stop_token stop) {
    const bool concluded = RunUntilEnd(stop);
    if (concluded) {
        context_.concludedRows.Add(rowNumber_);  // before the engine can see the worker ended
    }
    lifetime_->MarkEnded(concluded);
}

bool GrabWorker::RunUntilEnd(const std::stop_token& stop) {
    if (predecessor_) {
        const std::optional<bool> predecessorConcluded =
            predecessor_->WaitForEnd(context_.shutdown);
        if (!predecessorConcluded) {
            return false;  // the program is ending
        }
        if (*predecessorConcluded) {
            return true;  // the row's order is placed, or waits for the user's check
        }
    }
    std::optional<GrabTask> task = ReadGrabTask(context_.list, rowNumber_ - 1);
    return task && Grab(*task, stop);
}

bool GrabWorker::Grab(GrabTask& task, const std::stop_token& stop) {
    TrainRecord train;
    int tryCount = 0;
    while (!stop.stop_requested()) {
        ++tryCount;
        context_.observer.ShowTryCount(tryCount);
        std::string fromStation = task.fromStationCode;
        std::string toStation = task.toStationCode;
        const std::string answer = context_.service.QueryTicketsForGrab(
            task.ticketType == "3", task.travelDate, fromStation, toStation, train, task.trainCode);
        if (answer != kSuccess) {
            if (!SleepUnlessStopped(context_.livePacing.FailedQueryPause(), stop)) {
                return false;
            }
            continue;
        }
        const CycleOutcome outcome = TryWantedClasses(task, train, stop);
        if (outcome != CycleOutcome::kNoOrder) {
            return outcome == CycleOutcome::kConcluded;
        }
        if (!SleepUnlessStopped(context_.livePacing.NextQueryPause(), stop)) {
            return false;
        }
    }
    return false;
}

GrabWorker::CycleOutcome GrabWorker::TryWantedClasses(GrabTask& task, const TrainRecord& train,
                                                      const std::stop_token& stop) {
    const OrderAttemptContext attemptContext{context_.service, returnDate_, context_.pacing, stop,
                                             context_.shutdown};
    for (const std::string& piece : SplitText(task.seatCodeList, ",")) {
        const std::vector<std::string> parts = SplitText(piece, "|");
        if (parts.empty() || !MayAttempt(task, train, parts[0])) {
            continue;
        }
        const std::string& seatType = parts[0];
        TakeTrainValues(task, train, seatType);
        const std::optional<std::string> answer = OrderAttempt(task, attemptContext);
        if (!answer) {
            return CycleOutcome::kStopped;
        }
        if (ContainsText(*answer, "手动")) {
            WriteLogLine("请手动查看购票信息!日期：", task);
            return CycleOutcome::kConcluded;
        }
        if (*answer == kSuccess) {
            WriteLogLine("购票成功!日期：", task);
            if (seatType == kHardSeatCode) {
                context_.observer.SetStartButtonEnabled(true);
            }
            return CycleOutcome::kConcluded;
        }
        backoff_.RecordFailure(task.trainCode, seatType, OrderBackoff::Clock::now());
        ReportRefusal(task, WithoutMarkup(*answer));
    }
    return CycleOutcome::kNoOrder;
}

// The service refused the order attempt: its reason goes to the row's status, and to the log the
// first time this worker meets it, so a refusal repeated on every cycle is not silent.
void GrabWorker::ReportRefusal(const GrabTask& task, const std::string& reason) {
    if (reason != shownStatus_) {
        shownStatus_ = reason;
        context_.observer.ShowRowStatus(rowNumber_, reason);
    }
    if (loggedRefusals_.insert(reason).second) {
        context_.observer.AppendLogLine("下单失败!日期：" + task.travelDate + ",车次：" +
                                        task.trainCode + ",购票人：" + task.passengerName +
                                        ",原因：" + reason + "\r\n");
    }
}

// A class that has tickets and whose back-off is over; a class seen sold out starts its
// back-off again at the first wait.
bool GrabWorker::MayAttempt(const GrabTask& task, const TrainRecord& train,
                            const std::string& seatType) {
    const std::optional<bool> available = IsSeatClassAvailable(train, seatType);
    if (available && !*available) {
        backoff_.Reset(task.trainCode, seatType);
    }
    return available.value_or(false) &&
           !backoff_.IsWaiting(task.trainCode, seatType, OrderBackoff::Clock::now());
}

void GrabWorker::WriteLogLine(const char* opening, const GrabTask& task) {
    context_.observer.AppendLogLine(opening + task.travelDate + ",车次：" + task.trainCode +
                                    ",购票人：" + task.passengerName + "\r\n");
}

}  // namespace lunvex
