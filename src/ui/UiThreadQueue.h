#pragma once
// The one way work crosses between a worker thread and the UI thread: Run() does a piece of work
// on a thread of its own and hands the result to the UI thread; Post() hands an update made on
// any thread to the UI thread. Everything handed over runs on the queue's (UI) thread in the
// order it was handed over, so none is lost and each thread's updates stay in order.
//
// Hand-overs go through a guarded queue and a queued call by slot name, so nothing made on a
// worker thread is read on the UI thread without the queue's lock. The destructor waits for the
// work still running; what it hands over then is dropped, as is anything not yet delivered.

#include <QObject>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace lunvex {

class UiThreadQueue : public QObject {
    Q_OBJECT
public:
    // Lives on the thread that creates it (the UI thread).
    explicit UiThreadQueue(QObject* parent = nullptr);
    ~UiThreadQueue() override;

    // Runs `update` on the queue's thread after everything handed over before it: later, from
    // another thread; at once (after what still waits) on the queue's own thread.
    void Post(std::function<void()> update);

    // Runs `work()` on a new thread, then hands `deliver(result)` (or `deliver()` for work
    // without a result) to the queue's thread. Call from the queue's thread.
    template <typename Work, typename Deliver>
    void Run(Work work, Deliver deliver) {
        ++undelivered_;
        StartWorker([this, work = std::move(work), deliver = std::move(deliver)]() mutable {
            if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
                work();
                Post([this, deliver = std::move(deliver)]() mutable {
                    --undelivered_;
                    deliver();
                });
            } else {
                Post([this, deliver = std::move(deliver), result = work()]() mutable {
                    --undelivered_;
                    deliver(result);
                });
            }
        });
    }

    // Work started by Run() whose result has not been delivered yet: it counts from Run() until
    // its delivery starts on the queue's thread, whether or not its thread has ended by then.
    // Read on the queue's thread.
    int RunningCount() const;

private slots:
    void DeliverPending();

private:
    struct Worker {
        std::shared_ptr<std::atomic<bool>> finished;
        std::jthread thread;
    };

    void StartWorker(std::function<void()> job);

    std::mutex pendingMutex_;  // guards pending_ and deliveryPosted_
    std::deque<std::function<void()>> pending_;
    bool deliveryPosted_ = false;
    std::vector<Worker> workers_;  // touched on the queue's thread only
    int undelivered_ = 0;          // touched on the queue's thread only
};

}  // namespace lunvex
