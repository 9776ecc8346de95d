/*
 * Runs unfinished-order queries on background threads and delivers each result to the receiver on
 * the context object's thread. Every Load starts its own worker without waiting for earlier ones,
 * so results can arrive in a different order than the calls. The worker list has no lock, so Load
 * and RunningCount belong on one thread.
 */
#include "ui/orders/UnfinishedOrderLoader.h"

#include <QMetaObject>
#include <algorithm>
#include <utility>

#include "client/TicketClient.h"

namespace lunvex {

UnfinishedOrderLoader::UnfinishedOrderLoader(TicketClient& client, QObject& context,
                                             Receiver receiver)
    : client_(client), context_(&context), receiver_(std::move(receiver)) {}

// Joining here keeps every worker's use of the client inside the loader's lifetime. Results
// posted meanwhile are dropped with the context's pending events when it goes.
UnfinishedOrderLoader::~UnfinishedOrderLoader() = default;

void UnfinishedOrderLoader::Load() {
    ForgetFinishedWorkers();
    // Shared between the worker and its list entry, so the flag stays in place when the vector
    // moves its entries.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    QObject* context = context_.data();
    // Without a context nobody could receive the result, so no query is sent.
    if (context == nullptr) {
        return;
    }
    // The receiver is copied so that the queued call does not need the loader; `this` serves only
    // to reach the client.
    std::jthread thread([this, context, finished, receiver = receiver_] {
        UnfinishedOrdersResult result;
        result.status = client_.QueryUnfinishedOrders(&result.reply);
        QMetaObject::invokeMethod(
            context, [receiver, result = std::move(result)] { receiver(result); },
            Qt::QueuedConnection);
        // Set as the last step, so a thread seen as finished has little left to do and joining it
        // is brief.
        finished->store(true);
    });
    workers_.push_back(Worker{std::move(finished), std::move(thread)});
}

int UnfinishedOrderLoader::RunningCount() const {
    return static_cast<int>(std::count_if(workers_.begin(), workers_.end(),
                                          [](const Worker& w) { return !w.finished->load(); }));
}

void UnfinishedOrderLoader::ForgetFinishedWorkers() {
    // Erasing an entry destroys its jthread, which joins it.
    std::erase_if(workers_, [](const Worker& w) { return w.finished->load(); });
}

}  // namespace lunvex
