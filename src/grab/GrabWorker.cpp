#include "grab/GrabWorker.h"

#include <utility>

#include "client/ResultTexts.h"
#include "grab/BookedTrips.h"
#include "grab/ConcludedRows.h"
#include "grab/GrabObserver.h"
#include "grab/GrabService.h"
#include "grab/OrderAttempt.h"
#include "grab/SeatChoice.h"
#include "grab/SeatClassTable.h"
#include "grab/SessionWatch.h"
#include "grab/StopAwareSleep.h"
#include "grab/ThrottleGate.h"
#include "grab/WorkerLifetime.h"
#include "util/TextOps.h"

namespace lunvex {

namespace {

const std::string kHardSeatCode = "1";
const std::string kStoppedStatus = "已停止";
const std::string kSessionLostStatus = "登录失效";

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

std::vector<OrderPassenger> FellowPassengers(
    const std::vector<const GrabPartyMember*>& passengers) {
    std::vector<OrderPassenger> fellows;
    for (std::size_t i = 1; i < passengers.size(); ++i) {
        const GrabTask& task = passengers[i]->task;
        fellows.push_back(OrderPassenger{task.ticketType, task.passengerName, task.passengerType,
                                         task.idTypeCode, task.idNo});
    }
    return fellows;
}

}  // namespace

GrabWorker::GrabWorker(const GrabWorkerContext& context, GrabParty party, std::string returnDate,
                       std::shared_ptr<WorkerLifetime> lifetime,
                       std::vector<std::shared_ptr<const WorkerLifetime>> predecessors)
    : context_(context),
      party_(std::move(party)),
      returnDate_(std::move(returnDate)),
      lifetime_(std::move(lifetime)),
      predecessors_(std::move(predecessors)),
      backoff_(context.pacing.orderRetryFirstWait, context.pacing.orderRetryLongestWait) {}

void GrabWorker::Run(std::stop_token stop) {
    context_.service.PrepareWorkerThread();
    const bool concluded = RunUntilEnd(stop);
    if (!concluded && stop.stop_requested() && !context_.shutdown.stop_requested()) {
        ShowStatus(kStoppedStatus);
    }
    lifetime_->MarkEnded(concluded);
}

bool GrabWorker::RunUntilEnd(const std::stop_token& stop) {
    if (!predecessors_.empty()) {
        ShowStatus("等待");
    }
    for (const auto& predecessor : predecessors_) {
        if (!predecessor->WaitForEnd(context_.shutdown)) {
            return false;  // the program is ending
        }
    }
    return Grab(stop);
}

bool GrabWorker::Grab(const std::stop_token& stop) {
    TrainRecord train;
    int tryCount = 0;
    while (!stop.stop_requested()) {
        if (!DropBookedRows()) {
            return true;  // every row's passenger has an order for the trip
        }
        if (!WaitOutThrottling(stop)) {
            return false;
        }
        ShowSessionStatus();
        ++tryCount;
        context_.observer.ShowTryCount(tryCount);
        const GrabTask& task = party_.members.front().task;
        std::string fromStation = task.fromStationCode;
        std::string toStation = task.toStationCode;
        const std::string answer = context_.service.QueryTicketsForGrab(
            task.ticketType == "3", task.travelDate, fromStation, toStation, train, task.trainCode);
        if (answer == ResultQueryThrottled && ReportThrottled()) {
            continue;  // nothing to order from: the pause is waited out before the next query
        }
        if (answer != ResultSuccess) {
            if (!SleepUnlessStopped(context_.livePacing.FailedQueryPause(), stop)) {
                return false;
            }
            continue;
        }
        context_.throttle.ReportClean(ThrottleGate::Clock::now());
        const CycleOutcome outcome = TryWantedClasses(train, stop);
        if (outcome != CycleOutcome::kNoOrder) {
            return outcome == CycleOutcome::kConcluded;
        }
        if (!SleepUnlessStopped(context_.livePacing.NextQueryPause(), stop)) {
            return false;
        }
    }
    return false;
}

GrabWorker::CycleOutcome GrabWorker::TryWantedClasses(const TrainRecord& train,
                                                      const std::stop_token& stop) {
    const OrderAttemptContext attemptContext{context_.service, returnDate_, context_.pacing, stop,
                                             context_.shutdown};
    GrabTask& task = party_.members.front().task;
    const std::vector<const GrabPartyMember*> passengers = DistinctPassengers(party_.members);
    task.fellowPassengers = FellowPassengers(passengers);
    for (const std::string& piece : SplitText(task.seatCodeList, ",")) {
        const std::vector<std::string> parts = SplitText(piece, "|");
        if (ShowSessionStatus()) {
            return CycleOutcome::kNoOrder;  // no order without a session; querying goes on
        }
        if (parts.empty() || !MayAttempt(task, train, parts[0], passengers.size())) {
            continue;
        }
        const std::string& seatType = parts[0];
        TakeTrainValues(task, train, seatType);
        task.chooseSeats =
            ChooseSeatsText(seatType, parts.size() > 1 ? parts[1] : "", passengers.size());
        const std::optional<std::string> answer = OrderAttempt(task, attemptContext);
        if (!answer) {
            return CycleOutcome::kStopped;
        }
        if (ContainsText(*answer, "手动")) {
            Conclude(false, "请手动查看");
            return CycleOutcome::kConcluded;
        }
        if (*answer == ResultSuccess) {
            Conclude(true, "已下单：" + task.orderId);
            if (seatType == kHardSeatCode) {
                context_.observer.SetStartButtonEnabled(true);
            }
            return CycleOutcome::kConcluded;
        }
        if (context_.session.IsLost()) {
            ShowSessionLost();  // the attempt met the lost session: not the class's fault
            return CycleOutcome::kNoOrder;
        }
        backoff_.RecordFailure(task.trainCode, seatType, OrderBackoff::Clock::now());
        ReportRefusal(task, WithoutMarkup(*answer));
    }
    return CycleOutcome::kNoOrder;
}

// While the service throttles the account, the worker waits with the others; its rows say so
// once per pause.
bool GrabWorker::WaitOutThrottling(const std::stop_token& stop) {
    const std::optional<ThrottleGate::Pause> pause =
        context_.throttle.Running(ThrottleGate::Clock::now());
    if (!pause) {
        return true;
    }
    if (pause->number != shownPause_) {
        shownPause_ = pause->number;
        ShowStatus(ThrottleGate::PauseText(*pause));
        shownStatus_.clear();
        shownRows_.clear();  // the party's status comes back after the pause
    }
    return context_.throttle.WaitWhilePaused(stop);
}

// The worker whose throttling answer starts a pause writes it to the log. False when no pause
// runs (the pause is turned off): the answer then counts as a failed query.
bool GrabWorker::ReportThrottled() {
    const ThrottleGate::Clock::time_point now = ThrottleGate::Clock::now();
    if (const auto pause = context_.throttle.ReportThrottled(now)) {
        context_.observer.AppendLogLine(ThrottleGate::PauseText(*pause) + "\r\n");
    }
    return context_.throttle.Running(now).has_value();
}

// The service refused the order attempt: its reason goes to the party's rows' status, and to the
// log the first time this worker meets it, so a refusal repeated on every cycle is not silent.
void GrabWorker::ReportRefusal(const GrabTask& task, const std::string& reason) {
    if (reason != shownStatus_) {
        shownStatus_ = reason;
        ShowStatus(reason);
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
                            const std::string& seatType, std::size_t partySize) {
    const std::optional<bool> available = IsSeatClassAvailable(train, seatType, partySize);
    if (available && !*available) {
        backoff_.Reset(task.trainCode, seatType);
    }
    return available.value_or(false) &&
           !backoff_.IsWaiting(task.trainCode, seatType, OrderBackoff::Clock::now());
}

// The order holds every passenger of the party: each one's trip is booked, each passenger row
// gets its line, in row order; a second row of a passenger is an alternative that stops.
void GrabWorker::Conclude(bool placed, const std::string& status) {
    const std::vector<const GrabPartyMember*> passengers = DistinctPassengers(party_.members);
    const GrabTask& task = party_.members.front().task;
    OrderNotice notice;
    notice.placed = placed;
    notice.trainCode = task.trainCode;
    notice.travelDate = task.travelDate;
    notice.fromStationName = task.fromStationName;
    notice.toStationName = task.toStationName;
    notice.orderId = task.orderId;
    notice.rowStatus = status;
    for (const GrabPartyMember* member : passengers) {
        WriteLogLine(placed ? "购票成功!日期：" : "请手动查看购票信息!日期：", member->task);
        context_.observer.ShowRowStatus(member->rowNumber, status);
        context_.concludedRows.Add(member->rowNumber);  // a start never grabs the row again
        notice.passengerNames.push_back(member->task.passengerName);
        notice.rowNumbers.push_back(member->rowNumber);
    }
    // Booked after the party's lines, so that the lines of alternatives that stop follow them.
    for (const GrabPartyMember* member : passengers) {
        context_.bookedTrips.Add(TripKey(member->task), member->rowNumber);
    }
    DropBookedRows();
    // The deadline is asked for once the alternatives know the trip is booked.
    if (placed) {
        notice.payDeadline = context_.service.PayDeadline(notice.orderId);
    }
    context_.observer.ShowOrderNotice(notice);
}

bool GrabWorker::DropBookedRows() {
    std::erase_if(party_.members, [this](const GrabPartyMember& member) {
        const std::optional<int> bookedBy = context_.bookedTrips.BookedBy(TripKey(member.task));
        if (!bookedBy) {
            return false;
        }
        if (*bookedBy != member.rowNumber) {
            WriteLogLine("停止抢票!日期：", member.task, ",原因：该乘车人当日已有车票");
            context_.observer.ShowRowStatus(
                member.rowNumber,
                "已停止：乘车人当日已有车票(第" + std::to_string(*bookedBy) + "行)");
        }
        return true;
    });
    return !party_.members.empty();
}

// 登录失效 while the session is lost (true then), else the party's status, shown afresh when the
// session came back.
bool GrabWorker::ShowSessionStatus() {
    if (context_.session.IsLost()) {
        ShowSessionLost();
        return true;
    }
    if (shownStatus_ == kSessionLostStatus) {
        shownStatus_.clear();
        shownRows_.clear();
    }
    ShowPartyStatus();
    return false;
}

void GrabWorker::ShowSessionLost() {
    if (shownStatus_ != kSessionLostStatus) {
        shownStatus_ = kSessionLostStatus;
        ShowStatus(kSessionLostStatus);
    }
}

// The first row grabs; the others show the party they travel with.
void GrabWorker::ShowPartyStatus() {
    std::vector<int> rows;
    for (const GrabPartyMember& member : party_.members) {
        rows.push_back(member.rowNumber);
    }
    if (rows == shownRows_) {
        return;
    }
    shownRows_ = rows;
    for (const int row : rows) {
        context_.observer.ShowRowStatus(
            row, row == rows.front() ? std::string("抢票中")
                                     : "同行：第" + std::to_string(rows.front()) + "行");
    }
}

void GrabWorker::ShowStatus(const std::string& status) {
    for (const GrabPartyMember& member : party_.members) {
        context_.observer.ShowRowStatus(member.rowNumber, status);
    }
}

void GrabWorker::WriteLogLine(const char* opening, const GrabTask& task,
                              const std::string& ending) {
    context_.observer.AppendLogLine(opening + task.travelDate + ",车次：" + task.trainCode +
                                    ",购票人：" + task.passengerName + ending + "\r\n");
}

}  // namespace lunvex
