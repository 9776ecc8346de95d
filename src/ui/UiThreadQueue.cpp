/*
 * Collects updates from other threads under a lock and runs them in order on the queue's own
 * thread, and keeps the worker threads until they can be joined.
 */
#include "ui/UiThreadQueue.h"

#include <QMetaObject>
#include <QThread>

namespace lunvex {

UiThreadQueue::UiThreadQueue(QObject* parent) : QObject(parent) {}

// Joining here keeps every worker's use of the caller's data inside the queue's lifetime.
UiThreadQueue::~UiThreadQueue() {
    workers_.clear();
}

void UiThreadQueue::Post(std::function<void()> update) {
    if (QThread::currentThread() == thread()) {
        DeliverPending();
        update();
        return;
    }
    bool post = false;
    {
        std::lock_guard lock(pendingMutex_);
        pending_.push_back(std::move(update));
        // Only the first update of a batch posts a call; DeliverPending clears the flag in the
        // same locked step as the swap, so a later update posts anew.
        post = !std::exchange(deliveryPosted_, true);
    }
    if (post) {
        QMetaObject::invokeMethod(this, "DeliverPending", Qt::QueuedConnection);
    }
}

void UiThreadQueue::DeliverPending() {
    std::deque<std::function<void()>> updates;
    {
        std::lock_guard lock(pendingMutex_);
        // Swapping lets the updates run without the lock, so they can call Post themselves.
        updates.swap(pending_);
        deliveryPosted_ = false;
    }
    for (const std::function<void()>& update : updates) {
        update();
    }
}

int UiThreadQueue::RunningCount() const {
    return undelivered_;
}

void UiThreadQueue::StartWorker(std::function<void()> job) {
    // Erasing a jthread joins it, which is short here because the flag is set after the job
    // returns.
    std::erase_if(workers_, [](const Worker& w) { return w.finished->load(); });
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([job = std::move(job), finished] {
        job();
        finished->store(true);
    });
    workers_.push_back(Worker{std::move(finished), std::move(thread)});
}

}  // namespace lunvex
