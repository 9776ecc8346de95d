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
    std::string CheckUser() override;
    // Not recorded as a call: PreparedThreads() lists the threads it ran on.
    void PrepareWorkerThread() override;
    std::vector<int> PreparedThreads() const;
    std::string SubmitOrderRequest(const std::string& secretStr, const std::string& trainDate,
                                   const std::string& backTrainDate,
                                   const std::string& purposeCodes,
                                   const std::string& fromStationName,
                                   const std::string& toStationName) override;
    std::string LoadBookingPage(std::string& token, std::string& leftTicketStr,
                                std::string& pageTrainDate, std::string& keyCheckIsChange) override;
    std::string CheckOrderInfo(const std::string& seatType, const std::string& ticketType,
                               const std::string& passengerName, const std::string& passengerType,
                               const std::string& idTypeCode, const std::string& idNo,
                               std::string& passengerTicketStr, std::string& oldPassengerStr,
                               const std::string& token) override;
    // Recorded as "CheckOrderInfo" with the seat type, each passenger's five values and the
    // token: one passenger gives the arguments of the form above.
    std::string CheckOrderInfo(const std::string& seatType,
                               const std::vector<OrderPassenger>& passengers,
                               std::string& passengerTicketStr, std::string& oldPassengerStr,
                               const std::string& token) override;
    std::string GetQueueCount(const std::string& pageTrainDate, const std::string& trainNo,
                              const std::string& stationTrainCode, const std::string& seatType,
                              const std::string& fromStationTelecode,
                              const std::string& toStationTelecode, const std::string& leftTicket,
                              const std::string& purposeCodes, const std::string& token) override;
    std::string ConfirmSingleForQueue(
        const std::string& passengerTicketStr, const std::string& oldPassengerStr,
        const std::string& randCode, const std::string& purposeCodes,
        const std::string& keyCheckIsChange, const std::string& leftTicketStr,
        const std::string& trainLocation, const std::string& chooseSeats,
        const std::string& seatDetailType, const std::string& roomType, const std::string& dwAll,
        const std::string& token) override;
    std::string QueryOrderWaitTime(const std::string& tourFlag, const std::string& token) override;
    std::string ResultOrderForDcQueue(const std::string& orderSequenceNo,
                                      const std::string& token) override;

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
