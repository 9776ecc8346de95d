#include "away/TaskLane.h"

namespace lunvex {

TaskLane::TaskLane() : thread_([this](const std::stop_token& stop) { Loop(stop); }) {}

TaskLane::~TaskLane() {
    thread_.request_stop();
    thread_.join();
}

void TaskLane::RunAt(Clock::time_point when, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.emplace(when, std::move(task));
    }
    wake_.notify_all();
}

void TaskLane::Loop(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (tasks_.empty()) {
            wake_.wait(lock, stop, [this] { return !tasks_.empty(); });
            continue;
        }
        const Clock::time_point due = tasks_.begin()->first;
        if (Clock::now() < due) {
            wake_.wait_until(lock, stop, due, [this, due] {
                return !tasks_.empty() && tasks_.begin()->first < due;
            });
            continue;
        }
        std::function<void()> task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace lunvex
