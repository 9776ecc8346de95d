#pragma once
// Loads the account's unfinished orders on worker threads, one per Load(). Each finished load
// is handed to the receiver on the receiver's (UI) thread, in the order the loads finish, so
// the last load to finish decides what is shown. Several loads may run at once. The destructor
// waits for running loads; their results are then no longer delivered.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lunvex {

class TicketClient;

struct UnfinishedOrdersResult {
    std::string status;  // "成功" when the reply lists orders, otherwise the client's failure text
    std::string reply;
};

class UnfinishedOrderLoader {
public:
    using Receiver = std::function<void(const UnfinishedOrdersResult&)>;

    // `receiver` runs on the thread of `context`, and only while `context` lives.
    UnfinishedOrderLoader(TicketClient& client, QObject& context, Receiver receiver);
    ~UnfinishedOrderLoader();
    UnfinishedOrderLoader(const UnfinishedOrderLoader&) = delete;
    UnfinishedOrderLoader& operator=(const UnfinishedOrderLoader&) = delete;

    // Starts one more load; call from the context's thread.
    void Load();

    // Loads started and not yet finished (their results may still be on the way).
    int RunningCount() const;

private:
    struct Worker {
        std::shared_ptr<std::atomic<bool>> finished;
        std::jthread thread;
    };

    void ForgetFinishedWorkers();

    TicketClient& client_;
    QPointer<QObject> context_;
    Receiver receiver_;
    std::vector<Worker> workers_;
};

}  // namespace lunvex
