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

int ThreadSerial() {
    thread_local const int serial = nextThreadSerial++;
    return serial;
}

}  // namespace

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
    preparedThreads_.push_back(ThreadSerial());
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
    answers_["QueryOrderWaitTime"] = "E123456789";
}

void ScriptedGrabService::SetTrain(const TrainRecord& train) {
    std::lock_guard lock(mutex_);
    train_ = train;
}

void ScriptedGrabService::SetAnswer(const std::string& operation, const std::string& answer) {
    std::lock_guard lock(mutex_);
    answers_[operation] = answer;
}

void ScriptedGrabService::QueueAnswers(const std::string& operation,
                                       const std::vector<std::string>& answers) {
    std::lock_guard lock(mutex_);
    auto& queue = queued_[operation];
    queue.insert(queue.end(), answers.begin(), answers.end());
}

void ScriptedGrabService::Hold(const std::string& operation) {
    std::lock_guard lock(mutex_);
    held_.push_back(operation);
}

bool ScriptedGrabService::WaitForHeld(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWaitLimit, [&] { return heldWaiting_ >= count; });
}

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

bool ScriptedGrabService::WaitForCount(const std::string& operation, int count,
                                       int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return std::count_if(calls_.begin(), calls_.end(), [&](const ServiceCall& call) {
                   return call.operation == operation;
               }) >= count;
    });
}

bool ScriptedGrabService::TrainCallsInterleave() const {
    std::map<std::string, std::set<int>> finishedThreads;
    std::map<std::string, int> lastThread;
    for (const ServiceCall& call : Calls()) {
        auto last = lastThread.find(call.train);
        if (last != lastThread.end() && last->second != call.thread) {
            if (finishedThreads[call.train].contains(call.thread)) {
                return true;
            }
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
    const std::string train = trainOfThread_[ThreadSerial()];
    calls_.push_back({operation, std::move(arguments), ThreadSerial(), train});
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
        trainOfThread_[ThreadSerial()] = wantedTrainCode;
    }
    const std::string answer =
        Call("QueryTicketsForGrab",
             {isStudent ? "student" : "adult", date, fromStation, toStation, wantedTrainCode});
    if (answer == "成功") {
        std::lock_guard lock(mutex_);
        train = train_;
        train.trainCode = wantedTrainCode;
    }
    return answer;
}

std::string ScriptedGrabService::CheckUser() {
    return Call("CheckUser", {});
}

std::string ScriptedGrabService::SubmitOrderRequest(const std::string& secretStr,
                                                    const std::string& trainDate,
                                                    const std::string& backTrainDate,
                                                    const std::string& purposeCodes,
                                                    const std::string& fromStationName,
                                                    const std::string& toStationName) {
    return Call("SubmitOrderRequest", {secretStr, trainDate, backTrainDate, purposeCodes,
                                       fromStationName, toStationName});
}

std::string ScriptedGrabService::LoadBookingPage(std::string& token, std::string& leftTicketStr,
                                                 std::string& pageTrainDate,
                                                 std::string& keyCheckIsChange) {
    token = "token-1";
    leftTicketStr = "page-left";
    pageTrainDate = "1515974400000";
    keyCheckIsChange = "key-check";
    return Call("LoadBookingPage", {});
}

std::string ScriptedGrabService::CheckOrderInfo(
    const std::string& seatType, const std::string& ticketType, const std::string& passengerName,
    const std::string& passengerType, const std::string& idTypeCode, const std::string& idNo,
    std::string& passengerTicketStr, std::string& oldPassengerStr, const std::string& token) {
    passengerTicketStr = "pts-" + seatType;
    oldPassengerStr = "ops-" + passengerName;
    return Call("CheckOrderInfo",
                {seatType, ticketType, passengerName, passengerType, idTypeCode, idNo, token});
}

std::string ScriptedGrabService::CheckOrderInfo(const std::string& seatType,
                                                const std::vector<OrderPassenger>& passengers,
                                                std::string& passengerTicketStr,
                                                std::string& oldPassengerStr,
                                                const std::string& token) {
    passengerTicketStr = "pts-" + seatType;
    oldPassengerStr = "ops-";
    std::vector<std::string> arguments{seatType};
    for (const OrderPassenger& p : passengers) {
        oldPassengerStr += p.passengerName;
        arguments.insert(arguments.end(),
                         {p.ticketType, p.passengerName, p.passengerType, p.idTypeCode, p.idNo});
    }
    arguments.push_back(token);
    return Call("CheckOrderInfo", std::move(arguments));
}

std::string ScriptedGrabService::GetQueueCount(
    const std::string& pageTrainDate, const std::string& trainNo,
    const std::string& stationTrainCode, const std::string& seatType,
    const std::string& fromStationTelecode, const std::string& toStationTelecode,
    const std::string& leftTicket, const std::string& purposeCodes, const std::string& token) {
    return Call("GetQueueCount",
                {pageTrainDate, trainNo, stationTrainCode, seatType, fromStationTelecode,
                 toStationTelecode, leftTicket, purposeCodes, token});
}

std::string ScriptedGrabService::ConfirmSingleForQueue(
    const std::string& passengerTicketStr, const std::string& oldPassengerStr,
    const std::string& randCode, const std::string& purposeCodes,
    const std::string& keyCheckIsChange, const std::string& leftTicketStr,
    const std::string& trainLocation, const std::string& chooseSeats,
    const std::string& seatDetailType, const std::string& roomType, const std::string& dwAll,
    const std::string& token) {
    return Call(
        "ConfirmSingleForQueue",
        {passengerTicketStr, oldPassengerStr, randCode, purposeCodes, keyCheckIsChange,
         leftTicketStr, trainLocation, chooseSeats, seatDetailType, roomType, dwAll, token});
}

std::string ScriptedGrabService::QueryOrderWaitTime(const std::string& tourFlag,
                                                    const std::string& token) {
    return Call("QueryOrderWaitTime", {tourFlag, token});
}

std::string ScriptedGrabService::ResultOrderForDcQueue(const std::string& orderSequenceNo,
                                                       const std::string& token) {
    return Call("ResultOrderForDcQueue", {orderSequenceNo, token});
}

}  // namespace lunvex::testing
