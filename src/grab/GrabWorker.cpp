#include "grab/GrabWorker.h"

#include <utility>

#include "client/SeatClasses.h"
#include "client/TicketService.h"
#include "grab/BookedTrips.h"
#include "grab/GrabListModel.h"
#include "grab/GrabObserver.h"
#include "grab/OrderAttempt.h"
#include "grab/SeatChoice.h"
#include "grab/SessionWatch.h"
#include "grab/StopAwareSleep.h"
#include "grab/ThrottleGate.h"
#include "grab/WorkerLifetime.h"
#include "util/DateTime.h"
#include "util/TextOps.h"

namespace lunvex {

namespace {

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

OrderPassenger PassengerOf(const GrabRequest& request) {
    const PassengerRecord& p = request.passenger;
    return OrderPassenger{request.ticketType, p.passenger_name, p.passenger_type,
                          p.passenger_id_type_code, p.passenger_id_no};
}

// A new session for an attempt in class `seatType` (named `seatClass`) with the query's train
// values and everyone on the order, the leading row's passenger first. Seat letters the row
// cannot hold all together (a list the booking dialog did not check) are left to the service,
// which seats a party side by side by itself.
OrderSession NewSession(const TrainRecord& train, const std::string& seatType,
                        const std::string& seatClass,
                        const std::vector<const GrabPartyMember*>& passengers) {
    OrderSession session;
    session.seatType = seatType;
    session.trainNo = train.trainNo;
    session.trainLocation = train.locationCode;
    session.secretStr = train.secretStr;
    session.leftTicket = train.leftTicket;
    session.chooseSeats =
        PartyChooseSeats(seatType, PartySeatChoices(passengers, seatClass)).value_or(std::string());
    session.berths = PartyBerths(passengers, seatClass);
    for (const GrabPartyMember* member : passengers) {
        session.passengers.push_back(PassengerOf(member->request));
    }
    return session;
}

// The time by which the placed order must be paid, as the service writes it ("yyyy-MM-dd
// HH:mm:ss"); empty when the unfinished-order list does not say.
std::string PayDeadline(TicketService& service, const std::string& orderId) {
    const ServiceResult<UnfinishedOrderList> orders = service.UnfinishedOrders();
    if (!orders) {
        return {};
    }
    for (const OrderRecord& ticket : orders->tickets) {
        if (ticket.sequence_no == orderId) {
            return ticket.lose_time;
        }
    }
    return {};
}

}  // namespace

GrabWorker::GrabWorker(const GrabWorkerContext& context, GrabParty party,
                       std::shared_ptr<WorkerLifetime> lifetime,
                       std::vector<std::shared_ptr<const WorkerLifetime>> predecessors)
    : context_(context),
      party_(std::move(party)),
      lifetime_(std::move(lifetime)),
      predecessors_(std::move(predecessors)),
      backoff_(context.pacing.orderRetryFirstWait, context.pacing.orderRetryLongestWait) {}

void GrabWorker::Run(std::stop_token stop) {
    context_.service.PrepareWorkerThread();
    const bool concluded = RunUntilEnd(stop);
    if (!concluded && stop.stop_requested() && !context_.shutdown.stop_requested()) {
        ShowState({RowStatus::kStopped, {}});
    }
    if (context_.workerEnded) {
        context_.workerEnded();
    }
    lifetime_->MarkEnded(concluded);
}

bool GrabWorker::RunUntilEnd(const std::stop_token& stop) {
    if (!predecessors_.empty()) {
        ShowState({RowStatus::kWaitingForWorker, {}});
    }
    for (const auto& predecessor : predecessors_) {
        if (!predecessor->WaitForEnd(context_.shutdown)) {
            return false;  // the program is ending
        }
    }
    return Grab(stop);
}

bool GrabWorker::Grab(const std::stop_token& stop) {
    int tryCount = 0;
    while (!stop.stop_requested()) {
        if (!DropBookedRows()) {
            return true;  // every row's passenger has an order for the trip
        }
        const std::optional<ThrottleGate::Ticket> turn = WaitForQueryTurn(stop);
        if (!turn) {
            return false;
        }
        ShowSessionStatus();
        ++tryCount;
        context_.observer.OnGrabEvent(TryCounted{tryCount});
        const GrabRequest& request = party_.members.front().request;
        ServiceResult<TrainRecord> answer = context_.service.QueryTicketsForGrab(
            {request.travelDate, request.from, request.to, request.IsStudent()}, request.trainCode);
        if (!answer && answer.error().kind == ServiceErrorKind::kThrottled &&
            ReportThrottled(*turn)) {
            continue;  // nothing to order from: the pause is waited out before the next query
        }
        if (!answer) {
            context_.throttle.ReportUnanswered(*turn);
            if (!SleepUnlessStopped(context_.livePacing.FailedQueryPause(), stop)) {
                return false;
            }
            continue;
        }
        context_.throttle.ReportClean(*turn, ThrottleGate::Clock::now());
        const CycleOutcome outcome = TryWantedClasses(*answer, stop);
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
    const OrderAttemptContext attemptContext{context_.service, context_.pacing, stop,
                                             context_.shutdown};
    const GrabRequest& request = party_.members.front().request;
    const std::vector<const GrabPartyMember*> passengers = DistinctPassengers(party_.members);
    for (const SeatWish& seat : request.seats) {
        if (ShowSessionStatus()) {
            return CycleOutcome::kNoOrder;  // no order without a session; querying goes on
        }
        const std::optional<std::string> code = SeatClassTable(seat.seatClass);
        if (!code || !MayAttempt(request, train, *code, passengers.size())) {
            continue;
        }
        const std::string& seatType = *code;
        OrderSession session = NewSession(train, seatType, seat.seatClass, passengers);
        const std::optional<AttemptResult> result = OrderAttempt(request, session, attemptContext);
        if (!result) {
            return CycleOutcome::kStopped;
        }
        if (result->Placed()) {
            Conclude({RowStatus::kOrdered, session.orderId}, seat.seatClass);
            return CycleOutcome::kConcluded;
        }
        if (result->failure == ServiceErrorKind::kHandCheck) {
            Conclude({RowStatus::kHandCheck, session.orderId}, seat.seatClass);
            return CycleOutcome::kConcluded;
        }
        if (result->failure == ServiceErrorKind::kSignedOut) {
            context_.session.ReportLost();
        }
        if (context_.session.IsLost()) {
            ShowSessionLost();  // the attempt met the lost session: not the class's fault
            return CycleOutcome::kNoOrder;
        }
        backoff_.RecordFailure(request.trainCode, seatType, OrderBackoff::Clock::now());
        ReportRefusal(request, result->step, WithoutMarkup(result->message));
    }
    return CycleOutcome::kNoOrder;
}

// While the service throttles the account, the worker waits with the others, or probes; its
// rows count each pause down.
std::optional<ThrottleGate::Ticket> GrabWorker::WaitForQueryTurn(const std::stop_token& stop) {
    return context_.throttle.WaitForTurn(
        stop, context_.livePacing.Get().queryPause, throttlePlace_,
        [this](const ThrottleGate::Pause& pause) {
            // The party's state shows again after the pause, since it differs from this one.
            ShowPartyState({RowStatus::kThrottled, {}, {}, OrderStep::kNone, pause.until});
        });
}

// The worker whose throttling answer starts a pause writes it to the log, with the time of the
// probe. False when no pause runs (the pause is turned off): the answer then counts as a failed
// query.
bool GrabWorker::ReportThrottled(const ThrottleGate::Ticket& turn) {
    const ThrottleGate::Clock::time_point now = ThrottleGate::Clock::now();
    if (const auto pause = context_.throttle.ReportThrottled(turn, now)) {
        const double daysLeft = std::chrono::duration<double>(pause->until - now).count() / 86400;
        context_.observer.OnGrabEvent(ThrottlePaused{*pause, CurrentDateTime() + daysLeft});
    }
    return context_.throttle.Running(now).has_value();
}

// The service refused the order attempt: its reason goes to the party's rows' status, and to the
// log the first time this worker meets it, so a refusal repeated on every cycle is not silent.
void GrabWorker::ReportRefusal(const GrabRequest& request, OrderStep step,
                               const std::string& reason) {
    ShowPartyState({RowStatus::kRefused, reason, {}, step, std::nullopt});
    if (loggedRefusals_.emplace(step, reason).second) {
        context_.observer.OnGrabEvent(OrderRefused{request, step, reason});
    }
}

// A class that has tickets and whose back-off is over; a class seen sold out starts its
// back-off again at the first wait.
bool GrabWorker::MayAttempt(const GrabRequest& request, const TrainRecord& train,
                            const std::string& seatType, std::size_t partySize) {
    const std::optional<bool> available = IsSeatClassAvailable(train, seatType, partySize);
    if (available && !*available) {
        backoff_.Reset(request.trainCode, seatType);
    }
    return available.value_or(false) &&
           !backoff_.IsWaiting(request.trainCode, seatType, OrderBackoff::Clock::now());
}

// The order holds every passenger of the party: each one's trip is booked, each passenger row
// gets its line and is done, in row order; a second row of a passenger is an alternative that
// stops.
void GrabWorker::Conclude(const RowState& done, const std::string& seatClass) {
    const std::vector<const GrabPartyMember*> passengers = DistinctPassengers(party_.members);
    const GrabRequest& request = party_.members.front().request;
    const bool placed = done.status == RowStatus::kOrdered;
    OrderNotice notice;
    notice.placed = placed;
    notice.trainCode = request.trainCode;
    notice.seatClass = seatClass;
    notice.berths = PartyBerths(passengers, seatClass);
    OrderConcluded concluded{placed, {}, notice.seatClass, notice.berths};
    notice.travelDate = request.travelDate;
    notice.fromStationName = request.from.name;
    notice.toStationName = request.to.name;
    notice.orderId = done.detail;
    for (const GrabPartyMember* member : passengers) {
        concluded.passengers.push_back(member->request);
        notice.passengerNames.push_back(member->request.passenger.passenger_name);
        notice.rows.push_back(member->row);
    }
    context_.observer.OnGrabEvent(concluded);
    for (const GrabPartyMember* member : passengers) {
        SetRowState(member->row, done);  // a start never grabs the row again
    }
    // Booked after the party's lines, so that the lines of alternatives that stop follow them.
    for (const GrabPartyMember* member : passengers) {
        context_.bookedTrips.Add(TripKey(member->request), member->row);
    }
    DropBookedRows();
    // The deadline is asked for once the alternatives know the trip is booked.
    if (placed) {
        notice.payDeadline = PayDeadline(context_.service, notice.orderId);
    }
    context_.observer.OnGrabEvent(OrderNoticed{notice});
}

bool GrabWorker::DropBookedRows() {
    std::erase_if(party_.members, [this](const GrabPartyMember& member) {
        const std::optional<GrabRowId> bookedBy =
            context_.bookedTrips.BookedBy(TripKey(member.request));
        if (!bookedBy) {
            return false;
        }
        if (*bookedBy != member.row) {
            context_.observer.OnGrabEvent(
                TripBookedElsewhere{member.row, member.request, *bookedBy});
            SetRowState(member.row, {RowStatus::kStopped, {}, *bookedBy});
        }
        return true;
    });
    return !party_.members.empty();
}

// Without a session (never signed in, or lost) the rows say so (true then); else the party's
// state, shown afresh when the session came back.
bool GrabWorker::ShowSessionStatus() {
    const UserSession::Standing standing = context_.session.CurrentStanding();
    if (standing != UserSession::Standing::kSignedIn) {
        ShowPartyState({standing == UserSession::Standing::kLost ? RowStatus::kSessionLost
                                                                 : RowStatus::kNotSignedIn,
                        {}});
        return true;
    }
    const RowStatus shown = shownState_.status;
    if (shown == RowStatus::kSessionLost || shown == RowStatus::kNotSignedIn) {
        shownState_ = {};
        shownRows_.clear();
    }
    ShowPartyRows();
    return false;
}

void GrabWorker::ShowSessionLost() {
    ShowPartyState({RowStatus::kSessionLost, {}});
}

// The first row grabs; the others show the party they travel with.
void GrabWorker::ShowPartyRows() {
    std::vector<GrabRowId> rows;
    for (const GrabPartyMember& member : party_.members) {
        rows.push_back(member.row);
    }
    if (rows == shownRows_) {
        return;
    }
    shownRows_ = rows;
    for (const GrabRowId row : rows) {
        SetRowState(row, row == rows.front() ? RowState{RowStatus::kGrabbing, {}}
                                             : RowState{RowStatus::kInParty, {}, rows.front()});
    }
}

// The same state for every row of the party, shown once until it changes.
void GrabWorker::ShowPartyState(const RowState& state) {
    if (state == shownState_) {
        return;
    }
    shownState_ = state;
    ShowState(state);
}

void GrabWorker::ShowState(const RowState& state) {
    for (const GrabPartyMember& member : party_.members) {
        SetRowState(member.row, state);
    }
}

void GrabWorker::SetRowState(GrabRowId row, const RowState& state) {
    context_.list.SetState(row, state);
}

}  // namespace lunvex
