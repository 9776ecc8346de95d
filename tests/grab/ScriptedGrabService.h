#pragma once
// A TicketService for engine tests: records every call with its arguments, answers typed outcomes
// from a table that tests change, and can hold a call in flight until the test lets it go.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "client/TicketService.h"

namespace lunvex::testing {

struct ServiceCall {
    std::string operation;
    std::vector<std::string> arguments;
    int thread = 0;     // serial number of the calling thread (thread ids are reused, these not)
    std::string train;  // the train the calling worker wants
    std::chrono::steady_clock::time_point at;  // when the call came in
};

// A scripted answer: done (with the order number for "QueryOrderWaitTime"), or a ServiceError.
using ScriptedAnswer = ServiceResult<std::string>;

inline ScriptedAnswer Answered(std::string value = {}) {
    return value;
}
inline ScriptedAnswer Refused(std::string message = {}) {
    return Fail(ServiceErrorKind::kRefused, std::move(message));
}
inline ScriptedAnswer SignedOut() {
    return Fail(ServiceErrorKind::kSignedOut, "用户未登录");
}
inline ScriptedAnswer NoReply() {
    return Unreachable(TransferFailure::TimedOut);
}
inline ScriptedAnswer Throttled() {
    return Fail(ServiceErrorKind::kThrottled);
}

class ScriptedGrabService : public TicketService {
public:
    ScriptedGrabService();

    // The train every successful query hands back (its stations the query's when it names
    // none), and the query's answer, unless SetTrains scripted the query's date and pair.
    void SetTrain(const TrainRecord& train);
    // The train SetTrain gave is listed under `code` too (a copy of it with that code), as the
    // train of every row a test adds.
    void ListTrainAs(const std::string& code);
    // The trains a query of `date` ("yyyy-MM-dd") from `fromCode` to `toCode` lists from now on.
    void SetTrains(const std::string& date, const std::string& fromCode, const std::string& toCode,
                   std::vector<TrainRecord> trains);
    // `operation` answers `answer` from now on; every operation is done until told otherwise
    // ("QueryOrderWaitTime" answers the order number "E123456789"; "CheckUser" done is a
    // confirmed session, signed out a refused one, anything else no answer).
    void SetAnswer(const std::string& operation, ScriptedAnswer answer);
    // Answers for the next calls of `operation`, one per call, before falling back to the table.
    void QueueAnswers(const std::string& operation, const std::vector<ScriptedAnswer>& answers);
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

    // Recorded with "student" or "adult", the date and both codes; the calling thread's train
    // is the date and pair ("2024-05-01 VNP AOH") from then on.
    ServiceResult<std::vector<TrainRecord>> QueryTrainsForGrab(const TrainQuery& query) override;
    // Recorded with "student" or "adult", the date, both codes and the train.
    ServiceResult<TrainRecord> QueryTicketsForGrab(const TrainQuery& query,
                                                   const std::string& trainCode) override;
    // Recorded as "CheckUser".
    SessionState CheckSession() override;
    // Not recorded as a call: PreparedThreads() lists the threads it ran on.
    void PrepareWorkerThread() override;
    std::vector<int> PreparedThreads() const;
    // Waits until `count` worker threads were readied (false after `timeoutMs`).
    bool WaitForPreparedThreads(std::size_t count, int timeoutMs = 15000) const;
    // Each step is recorded under its name with the values it was given, as text.
    // Recorded with the secret, the date, "student" or "adult" and both station names.
    ServiceStatus SubmitOrderRequest(const OrderRequest& request) override;
    ServiceResult<BookingPageValues> LoadBookingPage() override;
    // Recorded with the seat type, each passenger's five values and the token.
    ServiceResult<PassengerTexts> CheckOrderInfo(const OrderCheck& check) override;
    // Recorded with the page's date, the train number and code, the seat type, both codes, the
    // query's ticket key and the token.
    ServiceStatus GetQueueCount(const QueueCount& count) override;
    // Recorded with both passenger texts, the check key, the page's ticket key, the train's
    // location, the seat letters, the seatDetailType and the token.
    ServiceStatus ConfirmSingleForQueue(const QueueConfirmation& confirmation) override;
    // Recorded with the token; answers the order number.
    ServiceResult<std::string> QueryOrderWaitTime(const std::string& token) override;
    ServiceStatus ResultOrderForDcQueue(const std::string& orderId,
                                        const std::string& token) override;
    // Not recorded: no unfinished order.
    ServiceResult<UnfinishedOrderList> UnfinishedOrders() override;

private:
    // Records the call, waits while the operation is held, and returns its answer.
    ScriptedAnswer Call(const std::string& operation, std::vector<std::string> arguments);
    ServiceStatus Status(const std::string& operation, std::vector<std::string> arguments);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    TrainRecord train_;
    std::map<std::string, std::vector<TrainRecord>> trainsOf_;  // by "date from to"
    std::vector<std::string> listedCodes_;
    std::map<std::string, ScriptedAnswer> answers_;
    std::map<std::string, std::vector<ScriptedAnswer>> queued_;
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
// The same train between two stations (codes), with `count` tickets of 二等座 ("有", "2").
TrainRecord TrainBetween(const std::string& code, const std::string& fromCode,
                         const std::string& toCode, const std::string& secondClass = "无");

}  // namespace lunvex::testing
