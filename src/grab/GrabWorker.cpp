#include "grab/GrabWorker.h"

#include <utility>

#include "client/ResultTexts.h"
#include "client/SeatClasses.h"
#include "grab/BookedTrips.h"
#include "grab/ConcludedRows.h"
#include "grab/GrabObserver.h"
#include "grab/GrabService.h"
#include "grab/OrderAttempt.h"
#include "grab/SeatChoice.h"
#include "grab/SessionWatch.h"
#include "grab/StopAwareSleep.h"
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

OrderPassenger PassengerOf(const GrabTask& task) {
    return OrderPassenger{task.ticketType, task.passengerName, task.passengerType, task.idTypeCode,
                          task.idNo};
}

// A new session for an attempt in class `seatType` with the query's train values and everyone
// on the order, the leading row's passenger first.
OrderSession NewSession(const TrainRecord& train, const std::string& seatType,
                        const std::string& seatChoice,
                        const std::vector<const GrabPartyMember*>& passengers) {
    OrderSession session;
    session.seatType = seatType;
    session.trainNo = train.trainNo;
    session.trainLocation = train.locationCode;
    session.secretStr = train.secretStr;
    session.leftTicket = train.leftTicket;
    session.chooseSeats = ChooseSeatsText(seatType, seatChoice, passengers.size());
    for (const GrabPartyMember* member : passengers) {
        session.passengers.push_back(PassengerOf(member->task));
    }
    return session;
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
        ShowSessionStatus();
        ++tryCount;
        context_.observer.ShowTryCount(tryCount);
        const GrabTask& task = party_.members.front().task;
        std::string fromStation = task.fromStationCode;
        std::string toStation = task.toStationCode;
        const std::string answer = context_.service.QueryTicketsForGrab(
            task.ticketType == "3", task.travelDate, fromStation, toStation, train, task.trainCode);
        if (answer != ResultSuccess) {
            if (!SleepUnlessStopped(context_.livePacing.FailedQueryPause(), stop)) {
                return false;
            }
            continue;
        }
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
    const GrabTask& task = party_.members.front().task;
    const std::vector<const GrabPartyMember*> passengers = DistinctPassengers(party_.members);
    for (const std::string& piece : SplitText(task.seatCodeList, ",")) {
        const std::vector<std::string> parts = SplitText(piece, "|");
        if (ShowSessionStatus()) {
            return CycleOutcome::kNoOrder;  // no order without a session; querying goes on
        }
        if (parts.empty() || !MayAttempt(task, train, parts[0], passengers.size())) {
            continue;
        }
        const std::string& seatType = parts[0];
        OrderSession session =
            NewSession(train, seatType, parts.size() > 1 ? parts[1] : "", passengers);
        const std::optional<AttemptResult> result = OrderAttempt(task, session, attemptContext);
        if (!result) {
            return CycleOutcome::kStopped;
        }
        switch (result->outcome) {
            case StepOutcome::kHandCheck:
                Conclude(false, "请手动查看", session.orderId);
                return CycleOutcome::kConcluded;
            case StepOutcome::kDone:
                Conclude(true, "已下单：" + session.orderId, session.orderId);
                if (seatType == kHardSeatCode) {
                    context_.observer.SetStartButtonEnabled(true);
                }
                return CycleOutcome::kConcluded;
            case StepOutcome::kSignedOut:
                context_.session.ReportLost();
                break;
            default:
                break;
        }
        if (context_.session.IsLost()) {
            ShowSessionLost();  // the attempt met the lost session: not the class's fault
            return CycleOutcome::kNoOrder;
        }
        backoff_.RecordFailure(task.trainCode, seatType, OrderBackoff::Clock::now());
        ReportRefusal(task, WithoutMarkup(result->text));
    }
    return CycleOutcome::kNoOrder;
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
void GrabWorker::Conclude(bool placed, const std::string& status, const std::string& orderId) {
    const std::vector<const GrabPartyMember*> passengers = DistinctPassengers(party_.members);
    const GrabTask& task = party_.members.front().task;
    OrderNotice notice;
    notice.placed = placed;
    notice.trainCode = task.trainCode;
    notice.travelDate = task.travelDate;
    notice.fromStationName = task.fromStationName;
    notice.toStationName = task.toStationName;
    notice.orderId = orderId;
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
