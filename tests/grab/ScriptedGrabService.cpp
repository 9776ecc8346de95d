#include "ScriptedGrabService.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace lunvex::testing {

namespace {

constexpr auto kWaitLimit = std::chrono::seconds(5);

std::atomic<int> nextThreadSerial{1};

// Gives each thread a small number on first use and keeps it for the thread's life. Unlike system
// thread ids, it is not reused after a thread ends. The counter is shared by the whole process, so
// compare serials rather than expecting them to start at 1.
int ThreadSerial() {
    thread_local const int serial = nextThreadSerial++;
    return serial;
}

}  // namespace

// Builds the fields from the code, so G1 gives trainNo 24000G1 and secretStr secret-G1. All the
// listed seat counts become 无, and a test then raises the one it needs.
TrainRecord SoldOutTrain(const std::string& code) {
    TrainRecord train;
    train.trainCode = code;
    train.trainNo = "24000" + code;
    train.secretStr = "secret-" + code;
    train.leftTicket = "left-" + code;
    train.locationCode = "P2";
    for (std::string* count :
         {&train.businessCount, &train.firstClassCount, &train.secondClassCount,
          &train.hardSeatCount, &train.hardSleeperCount, &train.noSeatCount, &train.softSeatCount,
          &train.softSleeperCount, &train.premiumSoftSleeperCount, &train.otherCount}) {
        *count = "无";
    }
    return train;
}

TrainRecord TrainBetween(const std::string& code, const std::string& fromCode,
                         const std::string& toCode, const std::string& secondClass) {
    TrainRecord train = SoldOutTrain(code);
    train.fromStationCode = fromCode;
    train.toStationCode = toCode;
    train.secondClassCount = secondClass;
    return train;
}

void ScriptedGrabService::PrepareWorkerThread() {
    std::lock_guard lock(mutex_);
    // One entry per call, so a thread that prepares twice appears twice.
    preparedThreads_.push_back(ThreadSerial());
    changed_.notify_all();
}

bool ScriptedGrabService::WaitForPreparedThreads(std::size_t count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return preparedThreads_.size() >= count; });
}

std::vector<int> ScriptedGrabService::PreparedThreads() const {
    std::lock_guard lock(mutex_);
    return preparedThreads_;
}

ScriptedGrabService::ScriptedGrabService() : train_(SoldOutTrain()) {
    for (const char* operation :
         {"QueryTicketsForGrab", "QueryTrainsForGrab", "CheckUser", "SubmitOrderRequest",
          "LoadBookingPage", "CheckOrderInfo", "GetQueueCount", "ConfirmSingleForQueue",
          "ResultOrderForDcQueue"}) {
        answers_[operation] = Answered();
    }
    answers_["QueryOrderWaitTime"] = "E123456789";
}

void ScriptedGrabService::SetTrain(const TrainRecord& train) {
    std::lock_guard lock(mutex_);
    train_ = train;
}

void ScriptedGrabService::SetTrains(const std::string& date, const std::string& fromCode,
                                    const std::string& toCode, std::vector<TrainRecord> trains) {
    std::lock_guard lock(mutex_);
    trainsOf_[date + " " + fromCode + " " + toCode] = std::move(trains);
}

void ScriptedGrabService::ListTrainAs(const std::string& code) {
    std::lock_guard lock(mutex_);
    if (std::find(listedCodes_.begin(), listedCodes_.end(), code) == listedCodes_.end()) {
        listedCodes_.push_back(code);
    }
}

void ScriptedGrabService::SetAnswer(const std::string& operation, ScriptedAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_[operation] = std::move(answer);
}

void ScriptedGrabService::QueueAnswers(const std::string& operation,
                                       const std::vector<ScriptedAnswer>& answers) {
    std::lock_guard lock(mutex_);
    auto& queue = queued_[operation];
    queue.insert(queue.end(), answers.begin(), answers.end());
}

// Stops later calls of this operation inside Call until ReleaseHeld. Set it before the engine can
// reach the step.
void ScriptedGrabService::Hold(const std::string& operation) {
    std::lock_guard lock(mutex_);
    held_.push_back(operation);
}

bool ScriptedGrabService::WaitForHeld(int count) {
    std::unique_lock lock(mutex_);
    // Counts the calls blocked at this moment, across all held operations together.
    return changed_.wait_for(lock, kWaitLimit, [&] { return heldWaiting_ >= count; });
}

// Lifts every hold at once. There is no release for a single operation.
void ScriptedGrabService::ReleaseHeld() {
    std::lock_guard lock(mutex_);
    held_.clear();
    changed_.notify_all();
}

std::vector<ServiceCall> ScriptedGrabService::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<ServiceCall> ScriptedGrabService::CallsOf(const std::string& operation) const {
    std::vector<ServiceCall> matching;
    // Works on the copy from Calls, which takes the lock itself. Locking here as well would
    // deadlock.
    for (const ServiceCall& call : Calls()) {
        if (call.operation == operation) {
            matching.push_back(call);
        }
    }
    return matching;
}

int ScriptedGrabService::CountOf(const std::string& operation) const {
    return static_cast<int>(CallsOf(operation).size());
}

// Counts calls that have begun. The last one counted may still be delayed or held, so reaching the
// count does not mean that its answer was returned.
bool ScriptedGrabService::WaitForCount(const std::string& operation, int count,
                                       int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return std::count_if(calls_.begin(), calls_.end(), [&](const ServiceCall& call) {
                   return call.operation == operation;
               }) >= count;
    });
}

// Tells whether a thread came back to a train after another thread had taken it over. Thread order
// 1, 1, 2, 2 gives false. With 1, 2, 1, the change to 2 retires thread 1, and its return gives
// true.
bool ScriptedGrabService::TrainCallsInterleave() const {
    std::map<std::string, std::set<int>> finishedThreads;
    std::map<std::string, int> lastThread;
    for (const ServiceCall& call : Calls()) {
        auto last = lastThread.find(call.train);
        if (last != lastThread.end() && last->second != call.thread) {
            if (finishedThreads[call.train].contains(call.thread)) {
                return true;
            }
            // The previous thread must be retired before lastThread is overwritten below.
            finishedThreads[call.train].insert(last->second);
        }
        lastThread[call.train] = call.thread;
    }
    return false;
}

bool ScriptedGrabService::TrainCallsOverlapped() const {
    std::lock_guard lock(mutex_);
    return overlapped_;
}

void ScriptedGrabService::SetCallDelay(std::chrono::microseconds delay) {
    std::lock_guard lock(mutex_);
    callDelay_ = delay;
}

ScriptedAnswer ScriptedGrabService::Call(const std::string& operation,
                                         std::vector<std::string> arguments) {
    std::unique_lock lock(mutex_);
    const std::string train = trainOfThread_[ThreadSerial()];
    calls_.push_back(
        {operation, std::move(arguments), ThreadSerial(), train, std::chrono::steady_clock::now()});
    changed_.notify_all();
    if (++inFlight_[train] > 1) {
        overlapped_ = true;
    }
    if (callDelay_.count() > 0) {
        const auto delay = callDelay_;
        lock.unlock();
        std::this_thread::sleep_for(delay);
        lock.lock();
    }
    if (std::find(held_.begin(), held_.end(), operation) != held_.end()) {
        ++heldWaiting_;
        changed_.notify_all();
        changed_.wait(
            lock, [&] { return std::find(held_.begin(), held_.end(), operation) == held_.end(); });
        --heldWaiting_;
    }
    --inFlight_[train];
    auto& queue = queued_[operation];
    if (!queue.empty()) {
        ScriptedAnswer answer = queue.front();
        queue.erase(queue.begin());
        return answer;
    }
    return answers_[operation];
}

ServiceStatus ScriptedGrabService::Status(const std::string& operation,
                                          std::vector<std::string> arguments) {
    const ScriptedAnswer answer = Call(operation, std::move(arguments));
    return answer ? ServiceStatus() : std::unexpected(answer.error());
}

ServiceResult<TrainRecord> ScriptedGrabService::QueryTicketsForGrab(const TrainQuery& query,
                                                                    const std::string& trainCode) {
    {
        std::lock_guard lock(mutex_);
        trainOfThread_[ThreadSerial()] = trainCode;
    }
    const ScriptedAnswer answer = Call(
        "QueryTicketsForGrab", {query.student ? "student" : "adult", DateText(query.travelDate),
                                query.from.code, query.to.code, trainCode});
    if (!answer) {
        return std::unexpected(answer.error());
    }
    std::lock_guard lock(mutex_);
    TrainRecord train = train_;
    train.trainCode = trainCode;
    return train;
}

ServiceResult<std::vector<TrainRecord>> ScriptedGrabService::QueryTrainsForGrab(
    const TrainQuery& query) {
    const std::string key =
        DateText(query.travelDate) + " " + query.from.code + " " + query.to.code;
    {
        std::lock_guard lock(mutex_);
        trainOfThread_[ThreadSerial()] = key;
    }
    const ScriptedAnswer answer =
        Call("QueryTrainsForGrab", {query.student ? "student" : "adult", DateText(query.travelDate),
                                    query.from.code, query.to.code});
    if (!answer) {
        return std::unexpected(answer.error());
    }
    std::lock_guard lock(mutex_);
    if (const auto scripted = trainsOf_.find(key); scripted != trainsOf_.end()) {
        return scripted->second;
    }
    TrainRecord train = train_;
    if (train.fromStationCode.empty()) {
        train.fromStationCode = query.from.code;
        train.fromStationName = query.from.name;
    }
    if (train.toStationCode.empty()) {
        train.toStationCode = query.to.code;
        train.toStationName = query.to.name;
    }
    std::vector<TrainRecord> trains{train};
    for (const std::string& code : listedCodes_) {
        if (code != train.trainCode) {
            trains.push_back(train);
            trains.back().trainCode = code;
        }
    }
    return trains;
}

SessionState ScriptedGrabService::CheckSession() {
    const ScriptedAnswer answer = Call("CheckUser", {});
    if (answer) {
        return SessionState::kSignedIn;
    }
    return answer.error().kind == ServiceErrorKind::kSignedOut ? SessionState::kSignedOut
                                                               : SessionState::kUnknown;
}

ServiceStatus ScriptedGrabService::SubmitOrderRequest(const OrderRequest& request) {
    return Status("SubmitOrderRequest",
                  {request.secretStr, DateText(request.travelDate),
                   request.student ? "student" : "adult", request.from.name, request.to.name});
}

ServiceResult<BookingPageValues> ScriptedGrabService::LoadBookingPage() {
    const ScriptedAnswer answer = Call("LoadBookingPage", {});
    if (!answer) {
        return std::unexpected(answer.error());
    }
    return BookingPageValues{"token-1", "page-left", "1515974400000", "key-check"};
}

ServiceResult<PassengerTexts> ScriptedGrabService::CheckOrderInfo(const OrderCheck& check) {
    PassengerTexts texts{"pts-" + check.seatType, "ops-"};
    std::vector<std::string> arguments{check.seatType};
    for (const OrderPassenger& p : check.passengers) {
        texts.oldPassengerStr += p.passengerName;
        arguments.insert(arguments.end(), {std::string(TicketTypeCode(p.ticketType)),
                                           p.passengerName, p.passengerType, p.idTypeCode, p.idNo});
    }
    arguments.push_back(check.token);
    const ScriptedAnswer answer = Call("CheckOrderInfo", std::move(arguments));
    if (!answer) {
        return std::unexpected(answer.error());
    }
    return texts;
}

ServiceStatus ScriptedGrabService::GetQueueCount(const QueueCount& count) {
    return Status("GetQueueCount",
                  {count.pageTrainDate, count.trainNo, count.trainCode, count.seatType,
                   count.from.code, count.to.code, count.leftTicket, count.token});
}

ServiceStatus ScriptedGrabService::ConfirmSingleForQueue(const QueueConfirmation& confirmation) {
    return Status(
        "ConfirmSingleForQueue",
        {confirmation.passengers.passengerTicketStr, confirmation.passengers.oldPassengerStr,
         confirmation.page.keyCheckIsChange, confirmation.page.leftTicketStr,
         confirmation.trainLocation, confirmation.chooseSeats, SeatDetailType(confirmation.berths),
         confirmation.page.token});
}

ServiceResult<std::string> ScriptedGrabService::QueryOrderWaitTime(const std::string& token) {
    return Call("QueryOrderWaitTime", {token});
}

ServiceStatus ScriptedGrabService::ResultOrderForDcQueue(const std::string& orderId,
                                                         const std::string& token) {
    return Status("ResultOrderForDcQueue", {orderId, token});
}

ServiceResult<UnfinishedOrderList> ScriptedGrabService::UnfinishedOrders() {
    return UnfinishedOrderList{};
}

}  // namespace lunvex::testing
