#include "ui/UiWait.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <mutex>

namespace lunvex {

namespace {

// Shared between the waiting loop and the thread that ends the wait, so a late `done` after
// the loop is gone is harmless.
struct WaitState {
    std::mutex mutex;
    bool finished = false;
    QPointer<QEventLoop> loop;
};

void Finish(const std::shared_ptr<WaitState>& state) {
    std::lock_guard lock(state->mutex);
    state->finished = true;
    if (state->loop) {
        // Queued, so quit runs on the loop's thread once exec is running; a direct quit before
        // exec would be lost.
        QMetaObject::invokeMethod(state->loop.data(), "quit", Qt::QueuedConnection);
    }
}

}  // namespace

void WaitInLocalLoop(const std::function<void(std::function<void()> done)>& start) {
    auto state = std::make_shared<WaitState>();
    QEventLoop loop;
    {
        std::lock_guard lock(state->mutex);
        state->loop = &loop;
    }
    start([state] { Finish(state); });
    {
        std::unique_lock lock(state->mutex);
        // `done` may already have been called inside start, and then the loop need not run.
        if (state->finished) {
            state->loop = nullptr;
            return;
        }
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Clearing the pointer under the lock keeps a late Finish from using the loop while it is
    // destroyed.
    std::lock_guard lock(state->mutex);
    state->loop = nullptr;
}

void PauseWithoutFreezing(int milliseconds) {
    WaitInLocalLoop([milliseconds](std::function<void()> done) {
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, [done] { done(); });
    });
}

}  // namespace lunvex
