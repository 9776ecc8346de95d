#pragma once
// Waiting on the UI thread without freezing the window: the wait runs a local event loop that
// excludes user input, so the window repaints and timers tick while clicks and keys are held
// back until the wait is over.

#include <functional>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace lunvex {

// Runs a local event loop (user input excluded) until `done` has been called from any thread.
void WaitInLocalLoop(const std::function<void(std::function<void()> done)>& start);

// Runs `work` on a background thread and returns its result; the UI thread waits in a local
// event loop meanwhile. Should the loop be ended early (the application quitting), the call
// still waits for `work` to finish before it returns: `work` uses the caller's data.
template <typename Work>
auto RunWithoutFreezing(Work&& work) -> std::invoke_result_t<Work&> {
    using Result = std::invoke_result_t<Work&>;
    std::thread worker;
    if constexpr (std::is_void_v<Result>) {
        WaitInLocalLoop([&](std::function<void()> done) {
            worker = std::thread([&work, done] {
                work();
                done();
            });
        });
        worker.join();
    } else {
        std::optional<Result> result;
        WaitInLocalLoop([&](std::function<void()> done) {
            worker = std::thread([&work, &result, done] {
                result.emplace(work());
                done();
            });
        });
        worker.join();
        return std::move(*result);
    }
}

// A fixed pause on the UI thread: timers tick and the window repaints, input is held back.
void PauseWithoutFreezing(int milliseconds);

}  // namespace lunvex
