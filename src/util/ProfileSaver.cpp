/*
 * Runs one thread per saver that writes whenever asked_ is set. Save sets the flag and wakes Run,
 * which trades asked_ for saving_ and calls SaveOnce; waiters sleep on the same condition until
 * both are false. Those flags are guarded by mutex_, while a process-wide registry with its own
 * lock lets WaitForProfileSaves reach the live savers.
 */
#include "util/ProfileSaver.h"

#include <set>

namespace lunvex {

namespace {

// Every saver alive, for the wait before the process ends.
struct SaverRegistry {
    std::mutex mutex;
    std::set<ProfileSaver*> savers;
};

SaverRegistry& Registry() {
    static auto* registry = new SaverRegistry;  // never destroyed: savers may outlive statics
    return *registry;
}

}  // namespace

ProfileSaver::ProfileSaver(ProfileStore store, std::string name, TextMaker text,
                           FailureHandler failed)
    : store_(std::move(store)),
      name_(std::move(name)),
      text_(std::move(text)),
      failed_(std::move(failed)),
      thread_([this](std::stop_token stop) { Run(stop); }) {
    std::lock_guard lock(Registry().mutex);
    Registry().savers.insert(this);
}

ProfileSaver::~ProfileSaver() {
    {
        // Blocks while WaitForProfileSaves holds the registry, which keeps this saver alive until
        // that wait is over.
        std::lock_guard lock(Registry().mutex);
        Registry().savers.erase(this);
    }
    thread_.request_stop();
    thread_.join();
}

void ProfileSaver::Save() {
    {
        std::lock_guard lock(mutex_);
        asked_ = true;
    }
    changed_.notify_all();
}

bool ProfileSaver::WaitUntilSaved(std::chrono::milliseconds limit) {
    // True means nothing is pending; a save that failed counts as done.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return !asked_ && !saving_; });
}

void ProfileSaver::Run(std::stop_token stop) {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, stop, [this] { return asked_; });
            if (!asked_) {
                return;  // stopped with nothing left to save
            }
            // Both change under one lock, so no waiter sees an idle saver in between, and a Save
            // during the write sets asked_ again for another round.
            asked_ = false;
            saving_ = true;
        }
        SaveOnce();
        changed_.notify_all();
    }
}

void ProfileSaver::SaveOnce() {
    const std::string reason = store_.Save(name_, text_());
    bool tell = false;
    {
        std::lock_guard lock(mutex_);
        tell = !reason.empty() && !failing_;
        failing_ = !reason.empty();
    }
    if (tell && failed_) {
        failed_(reason);
    }
    std::lock_guard lock(mutex_);
    saving_ = false;
}

bool WaitForProfileSaves(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::lock_guard lock(Registry().mutex);
    bool saved = true;
    for (ProfileSaver* saver : Registry().savers) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // The wait stands before "&& saved", so later savers are still checked once one has run
        // out of time.
        saved = saver->WaitUntilSaved(std::max(left, std::chrono::milliseconds(0))) && saved;
    }
    return saved;
}

}  // namespace lunvex
