#include "grab/GrabWorker.h"

#include <algorithm>
#include <utility>

#include "client/SeatClasses.h"
#include "client/TicketService.h"
#include "grab/GrabListModel.h"
#include "grab/GrabObserver.h"
#include "grab/GrabParty.h"
#include "grab/OrderAttempt.h"
#include "grab/SaleCalendar.h"
#include "grab/SeatChoice.h"
#include "grab/SessionWatch.h"
#include "grab/StopAwareSleep.h"
#include "grab/ThrottleGate.h"
#include "grab/UnpaidHold.h"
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
// values and every traveller on the order, the leading one first. Seat letters the row cannot
// hold all together (a list the booking dialog did not check) are left to the service, which
// seats a party side by side by itself.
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

// The alternative's order requests as party members of the journey's row.
std::vector<GrabPartyMember> MembersOf(GrabRowId row, std::vector<GrabRequest> requests) {
    std::vector<GrabPartyMember> members;
    for (GrabRequest& request : requests) {
        members.push_back(GrabPartyMember{row, std::move(request)});
    }
    return members;
}

// The station a date's sale hour is the departure station's of: the round's first pair's.
Station SaleStationOf(const GrabJourney& journey) {
    if (!journey.queryPairs.empty()) {
        return journey.queryPairs.front().from;
    }
    return journey.trains.empty() ? Station{} : journey.trains.front().stations.from;
}

// The station of a listed train: the journey's own when it has one of that code.
Station StationOf(const std::string& name, const std::string& code, const JourneyQuery& query) {
    if (code == query.stations.from.code) {
        return query.stations.from;
    }
    if (code == query.stations.to.code) {
        return query.stations.to;
    }
    return Station{name, code};
}

// The journey's train a listed train is: its own entry, or one its window takes.
JourneyTrain JourneyTrainOf(const GrabJourney& journey, const TrainRecord& train,
                            const JourneyQuery& query) {
    for (const JourneyTrain& listed : journey.trains) {
        if (listed.trainCode == train.trainCode &&
            listed.stations.from.code == train.fromStationCode &&
            listed.stations.to.code == train.toStationCode) {
            return listed;
        }
    }
    return JourneyTrain{train.trainCode,
                        {StationOf(train.fromStationName, train.fromStationCode, query),
                         StationOf(train.toStationName, train.toStationCode, query)},
                        train.departTime};
}

// The counts a listed train shows of each of the journey's classes, in their order.
std::vector<std::string> CountsOf(const GrabJourney& journey, const TrainRecord& train) {
    std::vector<std::string> counts;
    for (const std::string& seatClass : journey.seatClasses) {
        const SeatClass* known = SeatClassNamed(seatClass);
        counts.push_back(known != nullptr ? train.*(known->count) : std::string());
    }
    return counts;
}

bool IsBlockShown(RowStatus status) {
    return status != RowStatus::kGrabbing && status != RowStatus::kRefused;
}

}  // namespace

GrabWorker::GrabWorker(const GrabWorkerContext& context, GrabRowId row, GrabJourney journey,
                       std::shared_ptr<WorkerLifetime> lifetime,
                       std::vector<std::shared_ptr<const WorkerLifetime>> predecessors)
    : context_(context),
      row_(row),
      journey_(std::move(journey)),
      lifetime_(std::move(lifetime)),
      predecessors_(std::move(predecessors)),
      backoff_(context.pacing.orderRetryFirstWait, context.pacing.orderRetryLongestWait) {}

void GrabWorker::Run(std::stop_token stop) {
    context_.service.PrepareWorkerThread();
    const bool concluded = RunUntilEnd(stop);
    if (!concluded && stop.stop_requested() && !context_.shutdown.stop_requested()) {
        ShowState({RowStatus::kStopped, {}});
        MarkEveryDate(AlternativeStatus::kWaiting);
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
        const std::optional<bool> concluded = predecessor->WaitForEnd(context_.shutdown);
        if (!concluded) {
            return false;  // the program is ending
        }
        if (*concluded) {
            return true;  // the earlier worker ordered: the journey is done
        }
    }
    return Grab(stop);
}

bool GrabWorker::Grab(const std::stop_token& stop) {
    MarkEveryDate(AlternativeStatus::kGrabbing);
    int tryCount = 0;
    while (!stop.stop_requested()) {
        std::optional<std::vector<Candidate>> found = QueryRound(stop, tryCount);
        if (!found) {
            return false;
        }
        const Outcome outcome = OrderPreferred(std::move(*found), stop);
        if (outcome != Outcome::kNoOrder) {
            return outcome == Outcome::kConcluded;
        }
        if (!SleepUnlessStopped(context_.livePacing.NextQueryPause(), stop)) {
            return false;
        }
    }
    return false;
}

// Each query of the round once, the live pause between two of them; a date not on sale yet is
// not queried.
std::optional<std::vector<GrabWorker::Candidate>> GrabWorker::QueryRound(
    const std::stop_token& stop, int& tryCount) {
    std::vector<Candidate> found;
    bool queried = false;
    for (const JourneyQuery& query : RoundQueries(journey_)) {
        if (DateWaits(DateIndex(query.date))) {
            continue;
        }
        if (queried && !SleepUnlessStopped(context_.livePacing.NextQueryPause(), stop)) {
            return std::nullopt;
        }
        queried = true;
        if (!RunQuery(query, stop, tryCount, found)) {
            return std::nullopt;
        }
    }
    if (!queried) {
        ShowWaitingDates();
    }
    return found;
}

bool GrabWorker::RunQuery(const JourneyQuery& query, const std::stop_token& stop, int& tryCount,
                          std::vector<Candidate>& found) {
    const std::optional<ThrottleGate::Ticket> turn = WaitForQueryTurn(stop);
    if (!turn) {
        return false;
    }
    ShowOrderBlock();
    ++tryCount;
    context_.observer.OnGrabEvent(TryCounted{tryCount});
    const ServiceResult<std::vector<TrainRecord>> answer = context_.service.QueryTrainsForGrab(
        {DateText(query.date), query.stations.from, query.stations.to, journey_.IsStudent()});
    const std::size_t dateIndex = DateIndex(query.date);
    if (!answer && answer.error().kind == ServiceErrorKind::kThrottled && ReportThrottled(*turn)) {
        return true;  // the pause is waited out before the next query
    }
    if (!answer && answer.error().kind == ServiceErrorKind::kNotOnSale) {
        context_.throttle.ReportClean(*turn, ThrottleGate::Clock::now());
        if (answer.error().presaleDays) {
            context_.calendar.LearnPresaleDays(*answer.error().presaleDays);
        }
        MarkDate(dateIndex, {AlternativeStatus::kNotOnSale,
                             context_.calendar.OpensAt(query.date, SaleStationOf(journey_),
                                                       journey_.saleOpening)});
        return true;
    }
    if (!answer) {
        context_.throttle.ReportUnanswered(*turn);
        return SleepUnlessStopped(context_.livePacing.FailedQueryPause(), stop);
    }
    context_.throttle.ReportClean(*turn, ThrottleGate::Clock::now());
    MarkDate(dateIndex, {AlternativeStatus::kGrabbing});
    RecordTrains(query, *answer, found);
    return true;
}

// What the query saw of the journey's trains goes into the row's progress; the trains with
// enough tickets of a wanted class for every traveller are the round's candidates.
void GrabWorker::RecordTrains(const JourneyQuery& query, const std::vector<TrainRecord>& trains,
                              std::vector<Candidate>& found) {
    const auto seenAt = std::chrono::system_clock::now();
    std::vector<SeatSighting> sightings;
    const std::size_t dateIndex = DateIndex(query.date);
    for (const TrainRecord& train : trains) {
        if (!TakesTrain(journey_, train)) {
            continue;
        }
        sightings.push_back({query.date, train.trainCode, CountsOf(journey_, train), seenAt});
        for (std::size_t c = 0; c < journey_.seatClasses.size(); ++c) {
            const std::optional<std::string> code = SeatClassTable(journey_.seatClasses[c]);
            if (!code) {
                continue;
            }
            const std::optional<bool> available =
                IsSeatClassAvailable(train, *code, journey_.travellers.size());
            if (available && !*available) {
                backoff_.Reset(train.trainCode, *code);
            }
            if (available.value_or(false)) {
                found.push_back({dateIndex, TrainPreference(journey_, train), c, query.date, train,
                                 JourneyTrainOf(journey_, train, query)});
            }
        }
    }
    context_.list.UpdateProgress(row_, [&sightings](JourneyProgress& progress) {
        for (SeatSighting& seen : sightings) {
            const auto same = std::find_if(
                progress.sightings.begin(), progress.sightings.end(), [&](const SeatSighting& s) {
                    return s.date == seen.date && s.trainCode == seen.trainCode;
                });
            if (same != progress.sightings.end()) {
                *same = std::move(seen);
            } else {
                progress.sightings.push_back(std::move(seen));
            }
        }
    });
}

GrabWorker::Outcome GrabWorker::OrderPreferred(std::vector<Candidate> candidates,
                                               const std::stop_token& stop) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return std::tie(a.dateIndex, a.trainRank, a.classIndex) <
               std::tie(b.dateIndex, b.trainRank, b.classIndex);
    });
    for (const Candidate& candidate : candidates) {
        if (ShowOrderBlock()) {
            return Outcome::kNoOrder;  // no order without a session or past an unpaid one
        }
        const Outcome outcome = TryCandidate(candidate, stop);
        if (outcome != Outcome::kNoOrder) {
            return outcome;
        }
    }
    return Outcome::kNoOrder;
}

GrabWorker::Outcome GrabWorker::TryCandidate(const Candidate& candidate,
                                             const std::stop_token& stop) {
    const std::string& seatClass = journey_.seatClasses[candidate.classIndex];
    const std::optional<std::string> code = SeatClassTable(seatClass);
    if (!code || !MayAttempt(candidate, *code)) {
        return Outcome::kNoOrder;
    }
    const std::vector<GrabPartyMember> members =
        MembersOf(row_, AlternativeRequests(journey_, {candidate.date, candidate.journeyTrain}));
    const std::vector<const GrabPartyMember*> passengers = DistinctPassengers(members);
    OrderSession session = NewSession(candidate.train, *code, seatClass, passengers);
    const OrderAttemptContext attemptContext{context_.service, context_.pacing, stop,
                                             context_.shutdown};
    const std::optional<AttemptResult> result =
        OrderAttempt(members.front().request, session, attemptContext);
    if (!result) {
        return Outcome::kStopped;
    }
    if (result->Placed()) {
        Conclude({RowStatus::kOrdered, session.orderId}, candidate, seatClass);
        return Outcome::kConcluded;
    }
    if (result->failure == ServiceErrorKind::kHandCheck) {
        Conclude({RowStatus::kHandCheck, session.orderId}, candidate, seatClass);
        return Outcome::kConcluded;
    }
    if (result->failure == ServiceErrorKind::kSignedOut) {
        context_.session.ReportLost();
    }
    if (context_.session.IsLost()) {
        ShowStateOnce({RowStatus::kSessionLost, {}});  // not the class's fault
        return Outcome::kNoOrder;
    }
    backoff_.RecordFailure(candidate.train.trainCode, *code, OrderBackoff::Clock::now());
    ReportRefusal(candidate, result->step, WithoutMarkup(result->message));
    return Outcome::kNoOrder;
}

// The order holds every traveller: the journey is done on the alternative ordered, its other
// alternatives stop, and a placed order holds the other journeys until it is paid or gone.
void GrabWorker::Conclude(const RowState& done, const Candidate& candidate,
                          const std::string& seatClass) {
    const bool placed = done.status == RowStatus::kOrdered;
    std::vector<GrabRequest> requests =
        AlternativeRequests(journey_, {candidate.date, candidate.journeyTrain});
    const std::vector<GrabPartyMember> members = MembersOf(row_, requests);
    const std::vector<Berth> berths = PartyBerths(DistinctPassengers(members), seatClass);
    int othersHeld = 0;
    if (placed && !done.detail.empty()) {
        context_.unpaidHold.Hold(row_, done.detail);
        for (const GrabListRow& row : context_.list.Rows()) {
            othersHeld += row.id != row_ && !row.state.IsDone() ? 1 : 0;
        }
    }
    OrderNotice notice;
    notice.placed = placed;
    notice.trainCode = candidate.journeyTrain.trainCode;
    notice.seatClass = seatClass;
    notice.berths = berths;
    notice.travelDate = candidate.date;
    notice.fromStationName = candidate.journeyTrain.stations.from.name;
    notice.toStationName = candidate.journeyTrain.stations.to.name;
    notice.orderId = done.detail;
    notice.journey = row_;
    notice.othersHeld = othersHeld;
    for (const GrabRequest& request : requests) {
        notice.passengerNames.push_back(request.passenger.passenger_name);
    }
    context_.observer.OnGrabEvent(OrderConcluded{placed, std::move(requests), seatClass, berths,
                                                 row_, candidate.date, candidate.journeyTrain,
                                                 done.detail, othersHeld});
    RowState kept = done;
    kept.ordered = OrderedAlternative{candidate.date, candidate.journeyTrain.trainCode, seatClass};
    // Where the alternatives stand first: whoever sees the journey done sees which one holds it.
    MarkEveryDate(AlternativeStatus::kTripBooked, candidate.dateIndex);
    MarkDate(candidate.dateIndex, {AlternativeStatus::kOrdered});
    ShowState(kept);  // a start never grabs the journey again
    if (placed) {
        notice.payDeadline = PayDeadline(context_.service, notice.orderId);
    }
    context_.observer.OnGrabEvent(OrderNoticed{notice});
}

bool GrabWorker::DateWaits(std::size_t dateIndex) {
    const TravelDate date = journey_.dates.at(dateIndex);
    const std::optional<SaleCalendar::TimePoint> opens =
        context_.calendar.OpensAt(date, SaleStationOf(journey_), journey_.saleOpening);
    if (!opens || context_.calendar.Now() >= *opens) {
        return false;
    }
    MarkDate(dateIndex, {AlternativeStatus::kNotOnSale, opens});
    return true;
}

void GrabWorker::MarkDate(std::size_t dateIndex, const AlternativeState& state) {
    const std::size_t count = journey_.dates.size();
    context_.list.UpdateProgress(row_, [&](JourneyProgress& progress) {
        progress.dates.resize(count);
        progress.dates.at(dateIndex) = state;
    });
}

void GrabWorker::MarkEveryDate(AlternativeStatus status, std::optional<std::size_t> except) {
    const std::size_t count = journey_.dates.size();
    context_.list.UpdateProgress(row_, [&](JourneyProgress& progress) {
        progress.dates.resize(count);
        for (std::size_t d = 0; d < count; ++d) {
            if (d != except) {
                progress.dates[d] = AlternativeState{status, {}};
            }
        }
    });
}

// Every date waits for its opening: the row says when the first one opens.
void GrabWorker::ShowWaitingDates() {
    std::optional<SaleCalendar::TimePoint> earliest;
    for (const TravelDate date : journey_.dates) {
        const std::optional<SaleCalendar::TimePoint> opens =
            context_.calendar.OpensAt(date, SaleStationOf(journey_), journey_.saleOpening);
        if (opens && (!earliest || *opens < *earliest)) {
            earliest = opens;
        }
    }
    RowState waiting{RowStatus::kNotOnSale, {}};
    waiting.onSaleAt = earliest;
    ShowStateOnce(waiting);
}

// While the service throttles the account, the worker waits with the others, or probes; its
// row counts each pause down.
std::optional<ThrottleGate::Ticket> GrabWorker::WaitForQueryTurn(const std::stop_token& stop) {
    return context_.throttle.WaitForTurn(
        stop, context_.livePacing.Get().queryPause, throttlePlace_,
        [this](const ThrottleGate::Pause& pause) {
            ShowStateOnce({RowStatus::kThrottled, {}, {}, OrderStep::kNone, pause.until});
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

// The service refused the order attempt: its reason goes to the row's status, and to the log
// the first time this worker meets it, so a refusal repeated on every round is not silent.
void GrabWorker::ReportRefusal(const Candidate& candidate, OrderStep step,
                               const std::string& reason) {
    ShowStateOnce({RowStatus::kRefused, reason, {}, step, std::nullopt});
    if (loggedRefusals_.emplace(step, reason).second) {
        GrabRequest leading =
            AlternativeRequests(journey_, {candidate.date, candidate.journeyTrain}).front();
        context_.observer.OnGrabEvent(OrderRefused{row_, std::move(leading), step, reason});
    }
}

bool GrabWorker::MayAttempt(const Candidate& candidate, const std::string& seatType) {
    return !backoff_.IsWaiting(candidate.train.trainCode, seatType, OrderBackoff::Clock::now());
}

// A row that showed why it orders nothing (or nothing yet) shows it grabs once it may order;
// a refusal stays shown until the next one.
bool GrabWorker::ShowOrderBlock() {
    const UserSession::Standing standing = context_.session.CurrentStanding();
    if (standing != UserSession::Standing::kSignedIn) {
        ShowStateOnce({standing == UserSession::Standing::kLost ? RowStatus::kSessionLost
                                                                : RowStatus::kNotSignedIn,
                       {}});
        return true;
    }
    if (const std::optional<std::string> heldBy = context_.unpaidHold.HeldFor(row_)) {
        ShowStateOnce({RowStatus::kHeldByUnpaid, *heldBy});
        return true;
    }
    if (IsBlockShown(shownState_.status)) {
        ShowStateOnce({RowStatus::kGrabbing, {}});
    }
    return false;
}

void GrabWorker::ShowStateOnce(const RowState& state) {
    if (state == shownState_) {
        return;
    }
    ShowState(state);
}

void GrabWorker::ShowState(const RowState& state) {
    shownState_ = state;
    context_.list.SetState(row_, state);
}

std::size_t GrabWorker::DateIndex(TravelDate date) const {
    const auto found = std::find(journey_.dates.begin(), journey_.dates.end(), date);
    return static_cast<std::size_t>(found - journey_.dates.begin());
}

}  // namespace lunvex
