// Grabbing against the simulator:
// - reaction: from the moment the simulator has tickets again to the moment its
//   submitOrderRequest arrives, one worker at the real pace (bound: one 200 ms pause, one query
//   round trip and 10 ms);
// - scale: 50 rows grabbing at once for a minute; the worker threads' CPU time per cycle, and
//   checks that no log line is lost and the cookie jar stays intact;
// - a long ban: 6 workers against a ban that every query renews and that needs a quiet spell of
//   an hour, with the pause's times shrunk a minute to 100 ms; the throttled answers and the time
//   to the order, with the probe and with the former pause (every worker resuming at once at each
//   pause's end, doubling up to 30 minutes);
// - a journey of 3 dates × 4 trains × 2 station pairs: the queries of a round (one per date and
//   pair), the round's time and the worker's CPU per round, and the reaction to seats on its
//   least and on its most preferred alternative, against a journey of one date and one train at
//   the same pause (the anchor). The order is placed once the round is done, so seats the
//   round's first query sees wait for the rest of the round (first_alt_seen_to_order_ms).
#include <benchmark/benchmark.h>
#include <time.h>

#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "grab/GrabEngine.h"
#include "grab/GrabJourney.h"
#include "grab/GrabListModel.h"
#include "grab/GrabRows.h"
#include "grab/RecordingObserver.h"
#include "grab/SimulatedService.h"
#include "support/SmokeRun.h"
#include "support/TestDate.h"
#include "util/TextOps.h"
#include "util/TravelDate.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs the grab engine against a simulated service and reports times it measures itself. The
// reaction benchmark takes one row through 40 rounds from sold out to ordered, and sets the worst
// delay against a bound worked out from the measured query time. The scale benchmark runs fifty
// rows at once through a service wrapper that samples each worker thread's CPU time, then compares
// the engine's log lines with the simulator's orders. Both pay orders as they go and wait for the
// workers to end before they reuse or destroy the engine.
double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Counts the calling thread only, from that thread's start, so it has to be called on the thread
// being measured.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Asks `done` before looking at the clock, so a condition that already holds succeeds even with a
// limit of zero. `step` is also the precision: a change can be noticed about one step late.
template <typename Done>
bool WaitFor(Done done, std::chrono::milliseconds limit, std::chrono::microseconds step = 200us) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}

void PayUnpaidOrders(sim::Simulator& sim) {
    for (const sim::OrderInfo& order : sim.Orders(testing::SimulatedService::kUserName)) {
        if (order.state == "unpaid") {
            sim.PayOrder(order.sequenceNo);
        }
    }
}

testing::RowSpec Row(const std::string& train, const std::string& date) {
    testing::RowSpec row;
    row.train = train;
    row.date = date;
    row.seats = {{"二等座", ""}};
    return row;
}

double MeanQueryRoundTripMs(testing::SimulatedService& service, const std::string& date) {
    constexpr int kQueries = 50;
    const auto start = Clock::now();
    for (int i = 0; i < kQueries; ++i) {
        service.client->QueryTicketsForGrab(
            {testing::TestDate(date), {"北京南", "VNP"}, {"上海虹桥", "AOH"}}, "G101");
    }
    return Milliseconds(Clock::now() - start) / kQueries;
}

void BM_ReactionToReturnedTickets(benchmark::State& state) {
    testing::SimulatedService service;
    if (!service.SignIn()) {
        state.SkipWithError("sign-in failed");
        return;
    }
    const std::string date = service.sim.DateFromToday(3);
    service.sim.AddTrain(date, "VNP", "AOH", {.code = "G101", .seats = {{"O", "无"}}});
    testing::RecordingObserver observer;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> phaseMs(0, 199);
    double worstMs = 0;
    double totalMs = 0;
    for (auto _ : state) {
        service.sim.SetSeatCount(date, "G101", "O", "无");
        service.sim.ClearRequestLog();
        // A fresh list each time: a row that has ordered is done and is not grabbed again.
        GrabListModel list;
        list.AppendRow(testing::MakeRow(Row("G101", date)));
        GrabEngine engine(list, *service.client, observer);
        engine.StartGrabbing();
        WaitFor([&] { return !service.RequestsTo(testing::kQueryPath).empty(); }, 5s);
        std::this_thread::sleep_for(std::chrono::milliseconds(phaseMs(random)));

        const auto returned = Clock::now();
        service.sim.SetSeatCount(date, "G101", "O", "有");
        if (!WaitFor([&] { return !service.RequestsTo(testing::kSubmitPath).empty(); }, 5s, 50us)) {
            state.SkipWithError("no order request");
            return;
        }
        const double reactionMs = Milliseconds(Clock::now() - returned);
        state.SetIterationTime(reactionMs / 1000);
        worstMs = std::max(worstMs, reactionMs);
        totalMs += reactionMs;

        WaitFor([&] { return engine.LiveWorkerCount() == 0; }, 10s, 1ms);
        PayUnpaidOrders(service.sim);
    }
    const double queryMs = MeanQueryRoundTripMs(service, date);
    state.counters["reaction_mean_ms"] = totalMs / static_cast<double>(state.iterations());
    state.counters["reaction_worst_ms"] = worstMs;
    state.counters["query_round_trip_ms"] = queryMs;
    state.counters["bound_ms"] = 200 + queryMs + 10;
    state.counters["within_bound"] = worstMs <= 200 + queryMs + 10 ? 1 : 0;
}
// LUNVEX_GRAB_BENCH_REACTIONS returned tickets (40 unless set).
int ReactionCount() {
    const char* count = std::getenv("LUNVEX_GRAB_BENCH_REACTIONS");
    return count != nullptr ? std::max(std::atoi(count), 1) : 40;
}
BENCHMARK(BM_ReactionToReturnedTickets)
    ->UseManualTime()
    ->Iterations(ReactionCount())
    ->Unit(benchmark::kMillisecond);

// The real client (on the signed-in jar), with each worker thread's CPU time read after every
// query.
class MeteredGrabService : public TicketClient {
public:
    using TicketClient::TicketClient;

    ServiceResult<std::vector<TrainRecord>> QueryTrainsForGrab(const TrainQuery& query) override {
        ServiceResult<std::vector<TrainRecord>> answer = TicketClient::QueryTrainsForGrab(query);
        const double cpu = ThreadCpuSeconds();
        std::lock_guard lock(mutex_);
        cpuOfThread_[std::this_thread::get_id()] = cpu;
        ++cycles_;
        return answer;
    }
    double WorkerCpuSeconds() const {
        std::lock_guard lock(mutex_);
        double total = 0;
        for (const auto& [thread, cpu] : cpuOfThread_) {
            total += cpu;
        }
        return total;
    }
    long Cycles() const {
        std::lock_guard lock(mutex_);
        return cycles_;
    }

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex mutex_;
    std::map<std::thread::id, double> cpuOfThread_;
    long cycles_ = 0;
};

// Text that is not a number gives 0, and the grabbing loop then ends at once.
std::chrono::seconds ScaleRunTime() {
    const char* seconds = std::getenv("LUNVEX_GRAB_BENCH_SECONDS");
    return std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 60);
}

// Lines that are not the engine's own, plus trains whose order has no line of its own and
// success lines without an order.
int CountLogErrors(const std::vector<std::string>& lines, const std::vector<sim::OrderInfo>& orders,
                   const std::string& date) {
    // Group 3 is the train and group 2 the outcome; the start line has neither. The date is filled
    // in, so a line cut short, mixed with another or naming another day does not match.
    const QRegularExpression engineLine(
        QStringLiteral(
            "^(抢票开始！|(购票成功|请手动查看购票信息)!日期：%1,车次：(G\\d+),购票人：张三)"
            "\\r\\n$")
            .arg(QString::fromStdString(date)));
    int errors = 0;
    std::map<std::string, int> linesOfTrain;
    std::map<std::string, int> successOfTrain;
    for (const std::string& line : lines) {
        const auto match = engineLine.match(QString::fromStdString(line));
        if (!match.hasMatch()) {
            ++errors;
        } else if (match.hasCaptured(3)) {
            ++linesOfTrain[match.captured(3).toStdString()];
            // Adds 1 for a success and 0 for the line that asks the user to look for himself, so
            // the latter is not held to having an order below.
            successOfTrain[match.captured(3).toStdString()] += match.captured(2) == "购票成功";
        }
    }
    std::map<std::string, int> ordersOfTrain;
    for (const sim::OrderInfo& order : orders) {
        ++ordersOfTrain[order.trainCode];
    }
    for (const auto& [train, count] : ordersOfTrain) {
        // Adds at most 1 for each train, even when both counts are wrong. A train without a line
        // reads as 0 and is counted.
        errors += count != 1 || linesOfTrain[train] != 1;
    }
    for (const auto& [train, successes] : successOfTrain) {
        // Catches the opposite case, a success line whose train has no order at all.
        errors += successes > 0 && ordersOfTrain[train] != 1;
    }
    return errors;
}

void BM_FiftyWorkersForAMinute(benchmark::State& state) {
    constexpr int kRows = 50;
    constexpr int kRowsWithReturns = 10;
    for (auto _ : state) {
        testing::SimulatedService service;
        if (!service.SignIn()) {
            state.SkipWithError("sign-in failed");
            return;
        }
        const std::string sessionBefore = TextBetween(service.jar.Text(), "JSESSIONID=", ";");
        const std::string date = service.sim.DateFromToday(3);
        GrabListModel list;
        for (int row = 0; row < kRows; ++row) {
            const std::string code = "G" + std::to_string(row + 1);
            service.sim.AddTrain(date, "VNP", "AOH", {.code = code, .seats = {{"O", "无"}}});
            if (row < kRowsWithReturns) {
                service.sim.ScheduleSeatCycle(
                    date, code, "O",
                    {{"无", std::chrono::milliseconds(3000 + 500 * row)}, {"有", 300ms}});
            }
            list.AppendRow(testing::MakeRow(Row(code, date)));
        }
        MeteredGrabService metered(service.sim.BaseUrl(), service.jar);
        testing::RecordingObserver observer;
        auto engine = std::make_unique<GrabEngine>(list, metered, observer);

        const auto started = Clock::now();
        engine->StartGrabbing();
        while (Clock::now() - started < ScaleRunTime()) {
            PayUnpaidOrders(service.sim);
            std::this_thread::sleep_for(500ms);
        }
        const int liveAtEnd = engine->LiveWorkerCount();
        engine->StopGrabbing();
        WaitFor([&] { return engine->LiveWorkerCount() == 0; }, 30s, 1ms);
        const double wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        engine.reset();
        state.SetIterationTime(wallSeconds);

        const double cpu = metered.WorkerCpuSeconds();
        const auto orders = service.sim.Orders(testing::SimulatedService::kUserName);
        state.counters["cycles"] = static_cast<double>(metered.Cycles());
        state.counters["worker_cpu_s"] = cpu;
        state.counters["cpu_per_cycle_us"] = cpu * 1e6 / static_cast<double>(metered.Cycles());
        state.counters["cores_used"] = cpu / wallSeconds;
        state.counters["live_workers_at_end"] = liveAtEnd;
        state.counters["orders"] = static_cast<double>(orders.size());
        state.counters["log_lines"] = static_cast<double>(observer.LogLines().size());
        state.counters["log_errors"] = CountLogErrors(observer.LogLines(), orders, date);
        state.counters["jar_intact"] =
            TextBetween(service.jar.Text(), "JSESSIONID=", ";") == sessionBefore &&
                    service.client->CheckSession() == SessionState::kSignedIn
                ? 1
                : 0;
    }
}
BENCHMARK(BM_FiftyWorkersForAMinute)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// A family trip as one journey: 3 dates × 4 trains × 2 station pairs (北京南→上海虹桥 and
// 北京→上海), one query per date and pair each round, the order placed once the round is done.
// The anchor: a journey of one date and one train (one query a round) at the same pause.

// A seat of the simulator: a date and a train.
struct SeatSpot {
    std::string date;
    std::string trainCode;
};

StationPair BeijingSouthToHongqiao() {
    return {{"北京南", "VNP"}, {"上海虹桥", "AOH"}};
}

StationPair BeijingToShanghai() {
    return {{"北京", "BJP"}, {"上海", "SHH"}};
}

// 张三 on any of `dates` (in preference order), on the trains in order, second class.
GrabJourney TripJourney(const std::vector<std::string>& dates,
                        const std::vector<JourneyTrain>& trains) {
    GrabJourney journey;
    journey.travellers = {{testing::Passenger("张三", "110101199001011234")}};
    journey.seatClasses = {"二等座"};
    for (const std::string& date : dates) {
        journey.dates.push_back(*ReadDateText(date));
    }
    journey.trains = trains;
    for (const JourneyTrain& train : trains) {
        if (std::find(journey.queryPairs.begin(), journey.queryPairs.end(), train.stations) ==
            journey.queryPairs.end()) {
            journey.queryPairs.push_back(train.stations);
        }
    }
    return journey;
}

std::vector<JourneyTrain> FamilyTrains() {
    return {{"G101", BeijingSouthToHongqiao(), "06:44"},
            {"G103", BeijingSouthToHongqiao(), "07:20"},
            {"D311", BeijingToShanghai(), "19:30"},
            {"D313", BeijingToShanghai(), "20:10"}};
}

// Every train of the journeys on every date, sold out.
void AddTripTrains(sim::Simulator& sim, const std::vector<std::string>& dates) {
    for (const std::string& date : dates) {
        for (const JourneyTrain& train : FamilyTrains()) {
            sim.AddTrain(
                date, train.stations.from.code, train.stations.to.code,
                {.code = train.trainCode, .departTime = train.departTime, .seats = {{"O", "无"}}});
        }
    }
}

void SellOut(sim::Simulator& sim, const GrabJourney& journey) {
    for (const TravelDate& date : journey.dates) {
        for (const JourneyTrain& train : journey.trains) {
            sim.SetSeatCount(DateText(date), train.trainCode, "O", "无");
        }
    }
}

GrabPacing JourneyPacing() {
    GrabPacing pacing;
    pacing.orderPollPause = 20ms;  // after the order request: not part of the reaction
    return pacing;
}

std::vector<sim::LoggedRequest> QueriesOf(const testing::SimulatedService& service) {
    return service.RequestsTo(testing::kQueryPath);
}

struct RoundMeasure {
    std::vector<std::size_t> queriesPerRound;  // between two successive starts of a round
    double roundMs = 0;
    double cpuPerRoundUs = 0;  // the worker thread's
};

// Grabs the sold-out journey for `rounds` rounds and more. A round starts with the journey's
// first query (its first date on its first pair); the worker's CPU time per round.
std::optional<RoundMeasure> MeasureRounds(testing::SimulatedService& service,
                                          const GrabJourney& journey, std::size_t rounds) {
    SellOut(service.sim, journey);
    service.sim.ClearRequestLog();
    const std::size_t perRound = RoundQueries(journey).size();
    GrabListModel list;
    list.AppendJourney(journey);
    MeteredGrabService metered(service.sim.BaseUrl(), service.jar);
    testing::RecordingObserver observer;
    GrabEngine engine(list, metered, observer, JourneyPacing());
    engine.StartGrabbing();
    const bool enough = WaitFor([&] { return QueriesOf(service).size() > rounds * perRound; },
                                std::chrono::milliseconds(rounds * perRound * 2000), 1ms);
    engine.StopGrabbing();
    WaitFor([&] { return engine.LiveWorkerCount() == 0; }, 10s, 1ms);
    if (!enough) {
        return std::nullopt;
    }
    const JourneyQuery first = RoundQueries(journey).front();
    const std::string firstQuery = "leftTicketDTO.train_date=" + DateText(first.date) +
                                   "&leftTicketDTO.from_station=" + first.stations.from.code +
                                   "&leftTicketDTO.to_station=" + first.stations.to.code + "&";
    RoundMeasure measure;
    std::optional<std::size_t> start;
    std::vector<sim::LoggedRequest> starts;
    const std::vector<sim::LoggedRequest> queries = QueriesOf(service);
    for (std::size_t i = 0; i < queries.size(); ++i) {
        if (!queries[i].query.starts_with(firstQuery)) {
            continue;
        }
        if (start) {
            measure.queriesPerRound.push_back(i - *start);
        }
        start = i;
        starts.push_back(queries[i]);
    }
    if (starts.size() < 2) {
        return std::nullopt;
    }
    const auto roundsSeen = static_cast<double>(starts.size() - 1);
    measure.roundMs =
        Milliseconds(starts.back().serviceTime - starts.front().serviceTime) / roundsSeen;
    measure.cpuPerRoundUs = metered.WorkerCpuSeconds() * 1e6 * static_cast<double>(perRound) /
                            static_cast<double>(metered.Cycles());
    return measure;
}

struct Reaction {
    double ms = 0;             // from the seats appearing to the order request's arrival
    double seenToOrderMs = 0;  // from the first query of the seats' date after they appeared
};

// Starts grabbing the sold-out journey; once it queries, waits a random part of `phaseSpan`,
// then puts seats on `spot` and waits for the order request.
std::optional<Reaction> ReactTo(testing::SimulatedService& service, const GrabJourney& journey,
                                const SeatSpot& spot, std::chrono::milliseconds phaseSpan,
                                std::mt19937& random) {
    SellOut(service.sim, journey);
    service.sim.ClearRequestLog();
    GrabListModel list;
    list.AppendJourney(journey);
    testing::RecordingObserver observer;
    GrabEngine engine(list, *service.client, observer, JourneyPacing());
    engine.StartGrabbing();
    WaitFor([&] { return !QueriesOf(service).empty(); }, 5s);
    std::uniform_int_distribution<long long> phase(0, phaseSpan.count() - 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(phase(random)));

    const auto appearedAt =
        std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    const auto appeared = Clock::now();
    service.sim.SetSeatCount(spot.date, spot.trainCode, "O", "有");
    if (!WaitFor([&] { return !service.RequestsTo(testing::kSubmitPath).empty(); }, 10s, 50us)) {
        return std::nullopt;
    }
    Reaction reaction{Milliseconds(Clock::now() - appeared)};
    const auto submitted = service.RequestsTo(testing::kSubmitPath).front().serviceTime;
    for (const sim::LoggedRequest& query : QueriesOf(service)) {
        if (query.serviceTime >= appearedAt &&
            query.query.find("train_date=" + spot.date + "&") != std::string::npos) {
            reaction.seenToOrderMs = Milliseconds(submitted - query.serviceTime);
            break;
        }
    }
    WaitFor([&] { return engine.LiveWorkerCount() == 0; }, 10s, 1ms);
    PayUnpaidOrders(service.sim);
    return reaction;
}

struct ReactionStats {
    double totalMs = 0;
    double worstMs = 0;
    double seenToOrderTotalMs = 0;
    int count = 0;

    void Add(const Reaction& reaction) {
        totalMs += reaction.ms;
        worstMs = std::max(worstMs, reaction.ms);
        seenToOrderTotalMs += reaction.seenToOrderMs;
        ++count;
    }
    double MeanMs() const { return totalMs / count; }
    double SeenToOrderMeanMs() const { return seenToOrderTotalMs / count; }
};

void ReportRounds(benchmark::State& state, const std::string& name, const RoundMeasure& rounds) {
    const auto [fewest, most] =
        std::minmax_element(rounds.queriesPerRound.begin(), rounds.queriesPerRound.end());
    state.counters[name + "_queries_per_round_min"] = static_cast<double>(*fewest);
    state.counters[name + "_queries_per_round_max"] = static_cast<double>(*most);
    state.counters[name + "_round_ms"] = rounds.roundMs;
    state.counters[name + "_cpu_per_round_us"] = rounds.cpuPerRoundUs;
}

void ReportReactions(benchmark::State& state, const std::string& name, const ReactionStats& stats,
                     const ReactionStats& anchor) {
    state.counters[name + "_mean_ms"] = stats.MeanMs();
    state.counters[name + "_worst_ms"] = stats.worstMs;
    state.counters[name + "_seen_to_order_ms"] = stats.SeenToOrderMeanMs();
    state.counters[name + "_to_anchor"] = stats.MeanMs() / anchor.MeanMs();
}

// Each iteration: seats on the least preferred alternative (the last date's last train, on the
// second pair), seats on the most preferred one (the first date's first train), and the
// anchor's seats, each at a random moment of a round. The journey's rounds and the anchor's,
// sold out, measured before.
void BM_JourneyOfThreeDatesFourTrainsTwoPairs(benchmark::State& state) {
    testing::SimulatedService service;
    if (!service.SignIn()) {
        state.SkipWithError("sign-in failed");
        return;
    }
    const std::vector<std::string> dates{service.sim.DateFromToday(3), service.sim.DateFromToday(4),
                                         service.sim.DateFromToday(5)};
    AddTripTrains(service.sim, dates);
    const GrabJourney journey = TripJourney(dates, FamilyTrains());
    const GrabJourney anchor = TripJourney({dates.front()}, {FamilyTrains().front()});
    const std::size_t rounds = bench::SizeOr<std::size_t>(5, 2);
    const std::optional<RoundMeasure> journeyRounds = MeasureRounds(service, journey, rounds);
    const std::optional<RoundMeasure> anchorRounds = MeasureRounds(service, anchor, rounds * 6);
    if (!journeyRounds || !anchorRounds) {
        state.SkipWithError("the rounds were not seen");
        return;
    }
    if (*std::max_element(journeyRounds->queriesPerRound.begin(),
                          journeyRounds->queriesPerRound.end()) != RoundQueries(journey).size() ||
        *std::min_element(journeyRounds->queriesPerRound.begin(),
                          journeyRounds->queriesPerRound.end()) != RoundQueries(journey).size()) {
        state.SkipWithError("a round's query count is not one per date and pair");
        return;
    }
    const auto journeyPhase = std::chrono::milliseconds(std::lround(journeyRounds->roundMs));
    const auto anchorPhase = std::chrono::milliseconds(std::lround(anchorRounds->roundMs));
    const SeatSpot last{dates.back(), FamilyTrains().back().trainCode};
    const SeatSpot first{dates.front(), FamilyTrains().front().trainCode};
    std::mt19937 random(1);
    ReactionStats onLast;
    ReactionStats onFirst;
    ReactionStats onAnchor;
    for (auto _ : state) {
        const std::optional<Reaction> a = ReactTo(service, journey, last, journeyPhase, random);
        const std::optional<Reaction> b = ReactTo(service, journey, first, journeyPhase, random);
        const std::optional<Reaction> c = ReactTo(service, anchor, first, anchorPhase, random);
        if (!a || !b || !c) {
            state.SkipWithError("no order request");
            return;
        }
        onLast.Add(*a);
        onFirst.Add(*b);
        onAnchor.Add(*c);
        state.SetIterationTime(a->ms / 1000);
    }
    state.counters["round_queries"] = static_cast<double>(RoundQueries(journey).size());
    ReportRounds(state, "journey", *journeyRounds);
    ReportRounds(state, "anchor", *anchorRounds);
    ReportReactions(state, "last_alt", onLast, onAnchor);
    ReportReactions(state, "first_alt", onFirst, onAnchor);
    state.counters["anchor_mean_ms"] = onAnchor.MeanMs();
    state.counters["anchor_worst_ms"] = onAnchor.worstMs;
    state.counters["anchor_seen_to_order_ms"] = onAnchor.SeenToOrderMeanMs();
    state.counters["round_ms_to_anchor"] = journeyRounds->roundMs / anchorRounds->roundMs;
    state.counters["cpu_per_round_to_anchor"] =
        journeyRounds->cpuPerRoundUs / anchorRounds->cpuPerRoundUs;
}
BENCHMARK(BM_JourneyOfThreeDatesFourTrainsTwoPairs)
    ->UseManualTime()
    ->Iterations(ReactionCount())
    ->Unit(benchmark::kMillisecond);

constexpr const char* kErrorPagePath = "/otn/view/error.html";

// A minute of the program's pauses and of the service's ban, shrunk (100 ms; 10 ms in the smoke
// run).
std::chrono::milliseconds ShrunkMinutes(int minutes) {
    return std::chrono::milliseconds(minutes * bench::SizeOr(100, 10));
}

// The former pause: doubling up to 30 minutes without jitter, every worker resuming at once at
// each pause's end. The program's: one probe first, up to an hour with jitter.
GrabPacing BanPacing(bool probeFirst) {
    GrabPacing pacing;
    pacing.failedQueryPause = 100ms;
    pacing.cyclePause = 20ms;
    pacing.orderPollPause = 20ms;
    pacing.throttleFirstPause = ShrunkMinutes(1);
    pacing.throttleLongestPause = ShrunkMinutes(probeFirst ? 60 : 30);
    pacing.throttleJitterPercent = probeFirst ? 10 : 0;
    pacing.throttleProbeFirst = probeFirst;
    return pacing;
}

struct BanRun {
    bool recovered = false;  // the order request came within 5 hours
    std::size_t orders = 0;
    long throttled = 0;  // throttled answers up to the order (or the last)
    long pauses = 0;     // pauses the log announced
    double seconds = 0;  // from the first throttled answer to the order (or the last)
};

// Six rows grab into the ban; seats come once it began. An order ends the grab by itself; a run
// that has not ordered after 5 hours is stopped there.
std::optional<BanRun> GrabThroughBan(bool probeFirst) {
    testing::SimulatedService service;
    if (!service.SignIn()) {
        return std::nullopt;
    }
    const std::string date = service.sim.DateFromToday(3);
    GrabListModel list;
    for (const char* train : {"G101", "G102", "G103", "G104", "G105", "G106"}) {
        service.sim.AddTrain(date, "VNP", "AOH", {.code = train, .seats = {{"O", "无"}}});
        list.AppendRow(testing::MakeRow(Row(train, date)));
    }
    service.sim.SetQueryLimit({.limit = 10,
                               .window = 1s,
                               .firstBan = ShrunkMinutes(60),
                               .quietSpell = ShrunkMinutes(60)});
    testing::RecordingObserver observer;
    auto engine =
        std::make_unique<GrabEngine>(list, *service.client, observer, BanPacing(probeFirst));
    engine->StartGrabbing();
    if (!WaitFor([&] { return !service.RequestsTo(kErrorPagePath).empty(); }, 10s)) {
        return std::nullopt;
    }
    service.sim.SetSeatCount(date, "G105", "O", "有");
    BanRun run;
    run.recovered = WaitFor([&] { return !service.RequestsTo(testing::kSubmitPath).empty(); },
                            ShrunkMinutes(300), 1ms);
    if (!run.recovered || !WaitFor([&] { return engine->LiveWorkerCount() == 0; }, 30s, 1ms)) {
        engine->StopGrabbing();
        WaitFor([&] { return engine->LiveWorkerCount() == 0; }, 30s, 1ms);
    }
    engine.reset();

    run.orders = service.sim.Orders(testing::SimulatedService::kUserName).size();
    const auto throttled = service.RequestsTo(kErrorPagePath);
    const auto end = run.recovered ? service.RequestsTo(testing::kSubmitPath).front().serviceTime
                                   : throttled.back().serviceTime;
    run.throttled = std::count_if(throttled.begin(), throttled.end(),
                                  [&](const auto& answer) { return answer.serviceTime <= end; });
    const std::vector<std::string> lines = observer.LogLines();
    run.pauses = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("查询过于频繁，");
    });
    run.seconds = std::chrono::duration<double>(end - throttled.front().serviceTime).count();
    return run;
}

// Arg 1: the program's pause; arg 0: the former one.
void BM_OutlastingARenewedBan(benchmark::State& state) {
    const bool probeFirst = state.range(0) != 0;
    for (auto _ : state) {
        const std::optional<BanRun> run = GrabThroughBan(probeFirst);
        if (!run) {
            state.SkipWithError("sign-in failed or the ban never began");
            return;
        }
        if (probeFirst && (!run->recovered || run->orders != 1)) {
            state.SkipWithError("the grab did not outlast the ban and order");
        }
        state.SetIterationTime(run->seconds);
        state.counters["recovered"] = run->recovered ? 1 : 0;
        state.counters["orders"] = static_cast<double>(run->orders);
        state.counters["throttled_answers"] = static_cast<double>(run->throttled);
        state.counters["pauses"] = static_cast<double>(run->pauses);
        const std::string span = run->recovered ? "recovery" : "throttled_for";
        state.counters[span + "_s"] = run->seconds;
        state.counters[span + "_shrunk_minutes"] = run->seconds * 1000 / ShrunkMinutes(1).count();
    }
}
BENCHMARK(BM_OutlastingARenewedBan)
    ->ArgName("probe")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace lunvex
