#pragma once
// Saves one profile file on a thread of its own, so that a large file never holds up the thread
// that changed it. A save asked for while one runs is made once that one ends; several asked for
// meanwhile fold into that one, which writes what the file's text then is.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "util/ProfileStore.h"

namespace lunvex {

class ProfileSaver {
public:
    // The file's whole text, made on the saving thread when a save begins.
    using TextMaker = std::function<std::string()>;
    // Told, on the saving thread, why a save failed; once for a run of failed saves, again
    // only after a save has succeeded.
    using FailureHandler = std::function<void(const std::string& reason)>;

    ProfileSaver(ProfileStore store, std::string name, TextMaker text, FailureHandler failed);
    // Makes the save still asked for, then ends the thread.
    ~ProfileSaver();
    ProfileSaver(const ProfileSaver&) = delete;
    ProfileSaver& operator=(const ProfileSaver&) = delete;

    // Asks for a save of the file as it now is; returns at once.
    void Save();
    // Waits until no save is asked for or running, at most `limit`; false when time ran out.
    bool WaitUntilSaved(std::chrono::milliseconds limit);

private:
    void Run(std::stop_token stop);
    void SaveOnce();

    const ProfileStore store_;
    const std::string name_;
    const TextMaker text_;
    const FailureHandler failed_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool asked_ = false;
    bool saving_ = false;
    bool failing_ = false;  // the last save failed
    std::jthread thread_;   // last: starts once everything above is ready
};

// Waits until every profile saver of the process has saved what it was asked to, at most
// `limit` in all; false when time ran out. The program calls it before it ends.
bool WaitForProfileSaves(std::chrono::milliseconds limit);

}  // namespace lunvex
