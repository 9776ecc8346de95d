#pragma once
// Waiting, off any event loop, for a state that another thread brings about: the state is
// looked at every few milliseconds until it holds or the time is up.

#include <chrono>
#include <functional>
#include <thread>

namespace lunvex::testing {

// Whether `done` came to hold within `limit`.
inline bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a look, not a wait for it
    }
    return true;
}

}  // namespace lunvex::testing
