/*
 * Plays the ticket service from a script, so engine tests run without a network. The service
 * methods hand their operation name and inputs to Call, which records them, applies any delay or
 * hold, and picks an answer that the method turns into its reply. Tests change the script and read
 * the recorded calls from their own thread, with one mutex guarding both and one condition
 * variable waking the waits. A query also ties its thread to a train, which lets later calls be
 * checked for threads sharing a train.
 */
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
         {"QueryTicketsForGrab", "CheckUser", "SubmitOrderRequest", "LoadBookingPage",
          "CheckOrderInfo", "GetQueueCount", "ConfirmSingleForQueue", "ResultOrderForDcQueue"}) {
        answers_[operation] = "成功";
    }
    // This operation's answer is the order number itself, not a success word.
    answers_["QueryOrderWaitTime"] = "E123456789";
}

void ScriptedGrabService::SetTrain(const TrainRecord& train) {
    std::lock_guard lock(mutex_);
    train_ = train;
}

// Sets the standing answer, which lasts until replaced. Queued answers for the operation are still
// used first.
void ScriptedGrabService::SetAnswer(const std::string& operation, const std::string& answer) {
    std::lock_guard lock(mutex_);
    answers_[operation] = answer;
}

void ScriptedGrabService::QueueAnswers(const std::string& operation,
                                       const std::vector<std::string>& answers) {
    std::lock_guard lock(mutex_);
    auto& queue = queued_[operation];
    // Appended behind answers still waiting. After queueing A and B, the next two calls get A and
    // B, and the third gets the standing answer again.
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

std::string ScriptedGrabService::Call(const std::string& operation,
                                      std::vector<std::string> arguments) {
    std::unique_lock lock(mutex_);
    // Copied, so the counter raised below and lowered later belongs to the same train. Threads
    // that have not queried yet share one default entry.
    const std::string train = trainOfThread_[ThreadSerial()];
    calls_.push_back(
        {operation, std::move(arguments), ThreadSerial(), train, std::chrono::steady_clock::now()});
    changed_.notify_all();
    // A second thread entering while the first is inside raises the count from 1 to 2. The flag is
    // then kept for the rest of the test.
    if (++inFlight_[train] > 1) {
        overlapped_ = true;
    }
    // The sleep happens without the mutex so other threads can enter. The in-flight count stays
    // raised meanwhile, which makes an overlap easier to catch.
    if (callDelay_.count() > 0) {
        const auto delay = callDelay_;
        lock.unlock();
        std::this_thread::sleep_for(delay);
        lock.lock();
    }
    if (std::find(held_.begin(), held_.end(), operation) != held_.end()) {
        ++heldWaiting_;
        changed_.notify_all();
        // Waiting releases the mutex, so other operations go on. The check is by name, so this
        // call stays blocked while its own operation is held.
        changed_.wait(
            lock, [&] { return std::find(held_.begin(), held_.end(), operation) == held_.end(); });
        --heldWaiting_;
    }
    --inFlight_[train];
    // The answer is picked after the delay and hold, so a script changed while the call is blocked
    // still affects it.
    auto& queue = queued_[operation];
    if (!queue.empty()) {
        std::string answer = queue.front();
        queue.erase(queue.begin());
        return answer;
    }
    return answers_[operation];
}

std::string ScriptedGrabService::QueryTicketsForGrab(bool isStudent, const std::string& date,
                                                     std::string& fromStation,
                                                     std::string& toStation, TrainRecord& train,
                                                     const std::string& wantedTrainCode) {
    {
        std::lock_guard lock(mutex_);
        // Must come before Call, which reads this entry to file the query under the wanted train.
        // The lock sits in its own scope because Call takes the same mutex.
        trainOfThread_[ThreadSerial()] = wantedTrainCode;
    }
    const std::string answer =
        Call("QueryTicketsForGrab",
             {isStudent ? "student" : "adult", date, fromStation, toStation, wantedTrainCode});
    // Any other answer leaves the caller's train record untouched.
    if (answer == "成功") {
        std::lock_guard lock(mutex_);
        train = train_;
        // One scripted record serves whichever train is asked for. With the G1 record and D2
        // wanted, the code becomes D2 but secretStr stays secret-G1.
        train.trainCode = wantedTrainCode;
    }
    return answer;
}

SessionState ScriptedGrabService::CheckSession() {
    // Anything but 成功 becomes kUnknown, so this fake never reports a definite signed-out state
    // here.
    return Call("CheckUser", {}) == "成功" ? SessionState::kSignedIn : SessionState::kUnknown;
}

StepResult ScriptedGrabService::SubmitOrderRequest(const OrderRequestInput& input) {
    return ReadStepResult(Call("SubmitOrderRequest",
                               {input.secretStr, input.trainDate, input.backTrainDate,
                                input.purposeCodes, input.fromStationName, input.toStationName}));
}

BookingPageReply ScriptedGrabService::LoadBookingPage() {
    BookingPageReply reply;
    // Filled in whatever the answer is, so a refused reply carries a page too.
    reply.page = {"token-1", "page-left", "1515974400000", "key-check"};
    reply.result = ReadStepResult(Call("LoadBookingPage", {}));
    return reply;
}

OrderCheckReply ScriptedGrabService::CheckOrderInfo(const OrderCheckInput& input) {
    OrderCheckReply reply;
    reply.passengerTicketStr = "pts-" + input.seatType;
    reply.oldPassengerStr = "ops-";
    // Recorded as the seat type, five values per passenger, then the token. Two passengers give 12
    // entries. Their names are also joined, so A and B yield ops-AB.
    std::vector<std::string> arguments{input.seatType};
    for (const OrderPassenger& p : input.passengers) {
        reply.oldPassengerStr += p.passengerName;
        arguments.insert(arguments.end(),
                         {p.ticketType, p.passengerName, p.passengerType, p.idTypeCode, p.idNo});
    }
    arguments.push_back(input.token);
    reply.result = ReadStepResult(Call("CheckOrderInfo", std::move(arguments)));
    return reply;
}

StepResult ScriptedGrabService::GetQueueCount(const QueueCountInput& input) {
    return ReadStepResult(
        Call("GetQueueCount", {input.pageTrainDate, input.trainNo, input.stationTrainCode,
                               input.seatType, input.fromStationTelecode, input.toStationTelecode,
                               input.leftTicket, input.purposeCodes, input.token}));
}

StepResult ScriptedGrabService::ConfirmSingleForQueue(const QueueConfirmInput& input) {
    return ReadStepResult(
        Call("ConfirmSingleForQueue",
             {input.passengerTicketStr, input.oldPassengerStr, input.randCode, input.purposeCodes,
              input.keyCheckIsChange, input.leftTicketStr, input.trainLocation, input.chooseSeats,
              input.seatDetailType, input.roomType, input.dwAll, input.token}));
}

OrderNumberReply ScriptedGrabService::QueryOrderWaitTime(const std::string& token) {
    OrderNumberReply reply;
    reply.orderId = Call("QueryOrderWaitTime", {"dc", token});
    // A missing order number is the refusal here. Any other text, even 成功, is passed on as the
    // number with the result left at its default.
    if (reply.orderId.empty()) {
        reply.result = {StepOutcome::kRefused, {}};
    }
    return reply;
}

StepResult ScriptedGrabService::ResultOrderForDcQueue(const std::string& orderId,
                                                      const std::string& token) {
    return ReadStepResult(Call("ResultOrderForDcQueue", {orderId, token}));
}

}  // namespace lunvex::testing
