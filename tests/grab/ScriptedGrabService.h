#pragma once
// A GrabService for engine tests: records every call with its arguments, answers from a table
// that tests change, and can hold a call in flight until the test lets it go.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "grab/GrabService.h"

namespace lunvex::testing {

struct ServiceCall {
    std::string operation;
    std::vector<std::string> arguments;
    int thread = 0;     // serial number of the calling thread (thread ids are reused, these not)
    std::string train;  // the train the calling worker wants
    std::chrono::steady_clock::time_point at;  // when the call came in
};

class ScriptedGrabService : public GrabService {
public:
    ScriptedGrabService();

    // The train every successful query hands back, and the query's answer.
    void SetTrain(const TrainRecord& train);
    // `operation` answers `answer` from now on ("QueryOrderWaitTime" answers the order number).
    void SetAnswer(const std::string& operation, const std::string& answer);
    // Answers for the next calls of `operation`, one per call, before falling back to the table.
    void QueueAnswers(const std::string& operation, const std::vector<std::string>& answers);
    // Calls of `operation` wait inside the service until ReleaseHeld(); WaitForHeld(n) waits
    // until n calls are waiting (false after 5 s).
    void Hold(const std::string& operation);
    bool WaitForHeld(int count);
    void ReleaseHeld();

    std::vector<ServiceCall> Calls() const;
    std::vector<ServiceCall> CallsOf(const std::string& operation) const;
    int CountOf(const std::string& operation) const;
    // Waits until `operation` was called `count` times (false after `timeoutMs`).
    bool WaitForCount(const std::string& operation, int count, int timeoutMs = 5000) const;
    // Whether the calls for one train ever came from two workers in turns: a worker calling
    // again after another worker for the same train had called.
    bool TrainCallsInterleave() const;
    // Whether two workers for one train were ever inside the service at the same time.
    bool TrainCallsOverlapped() const;
    // Every call takes at least this long from now on.
    void SetCallDelay(std::chrono::microseconds delay);

    std::string QueryTicketsForGrab(bool isStudent, const std::string& date,
                                    std::string& fromStation, std::string& toStation,
                                    TrainRecord& train,
                                    const std::string& wantedTrainCode) override;
    // Recorded as "CheckUser"; its answer "成功" is a confirmed session, anything else no answer.
    SessionState CheckSession() override;
    // Not recorded as a call: PreparedThreads() lists the threads it ran on.
    void PrepareWorkerThread() override;
    std::vector<int> PreparedThreads() const;
    // Waits until `count` worker threads were readied (false after `timeoutMs`).
    bool WaitForPreparedThreads(std::size_t count, int timeoutMs = 15000) const;
    // Each step is recorded under the name of the client's operation with the arguments that
    // operation takes, and answers the client's result text, read as the client reads it.
    StepResult SubmitOrderRequest(const OrderRequestInput& input) override;
    BookingPageReply LoadBookingPage() override;
    // Recorded with the seat type, each passenger's five values and the token.
    OrderCheckReply CheckOrderInfo(const OrderCheckInput& input) override;
    StepResult GetQueueCount(const QueueCountInput& input) override;
    StepResult ConfirmSingleForQueue(const QueueConfirmInput& input) override;
    // Recorded with "dc" and the token; answers the order number.
    OrderNumberReply QueryOrderWaitTime(const std::string& token) override;
    StepResult ResultOrderForDcQueue(const std::string& orderId, const std::string& token) override;

private:
    // Records the call, waits while the operation is held, and returns its answer.
    std::string Call(const std::string& operation, std::vector<std::string> arguments);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    TrainRecord train_;
    std::map<std::string, std::string> answers_;
    std::map<std::string, std::vector<std::string>> queued_;
    std::vector<ServiceCall> calls_;
    std::vector<int> preparedThreads_;
    std::vector<std::string> held_;
    int heldWaiting_ = 0;
    std::map<int, std::string> trainOfThread_;
    std::map<std::string, int> inFlight_;
    bool overlapped_ = false;
    std::chrono::microseconds callDelay_{0};
};

// A train whose every class is sold out ("无"), with the order values set.
TrainRecord SoldOutTrain(const std::string& code = "G101");

}  // namespace lunvex::testing
