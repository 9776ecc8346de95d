/*
 * Holds one process-wide callback and runs it on request. PumpPendingInput copies the shared
 * pointer under the lock and calls it after release, so a pump may itself install another, and a
 * replaced one lives until its running calls return.
 */
#include "util/PendingInput.h"

#include <memory>
#include <mutex>

namespace lunvex {
namespace {

std::mutex pumpMutex;
std::shared_ptr<const std::function<void()>> installedPump;

std::shared_ptr<const std::function<void()>> CurrentPump() {
    std::lock_guard lock(pumpMutex);
    return installedPump;
}

}  // namespace

void PumpPendingInput() {
    const auto pump = CurrentPump();
    if (pump && *pump)
        (*pump)();
}

void SetPendingInputPump(std::function<void()> pump) {
    auto shared = std::make_shared<const std::function<void()>>(std::move(pump));
    std::lock_guard lock(pumpMutex);
    installedPump = std::move(shared);
}

}  // namespace lunvex
