/*
 * Runs queued tasks one at a time on a worker thread that sleeps until the earliest due time and
 * looks again whenever it is woken.
 */
#include "away/TaskLane.h"

namespace lunvex {

TaskLane::TaskLane(std::shared_ptr<LaneClock> clock)
    : clock_(std::move(clock)), thread_([this] { Loop(); }) {}

TaskLane::~TaskLane() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TaskLane::RunAt(Clock::time_point when, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.emplace(when, std::move(task));
    }
    wake_.notify_all();
}

void TaskLane::Loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            continue;
        }
        // The map is sorted by due time, and tasks with equal times keep the order they were added
        // in.
        const Clock::time_point due = tasks_.begin()->first;
        if (clock_->Now() < due) {
            // Wakes for the end, for a task due before this one, or at its time; then looks again.
            clock_->WaitUntil(wake_, lock, due);
            continue;
        }
        // Taken out and run without the lock, so a task can call RunAt itself.
        std::function<void()> task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace lunvex
