#pragma once
// The profile folder's files: each read whole, each saved whole so that a failed save never costs
// the file it was to replace, all of them (and the folder) for the user's eyes only. A file that
// made no sense can be moved aside under a new name, so that the next save does not overwrite it.

#include <chrono>
#include <string>
#include <string_view>

namespace lunvex {

enum class ProfileFileState {
    Missing,     // no such file
    Read,        // `bytes` holds the whole file
    Unreadable,  // the file is there but cannot be read; `reason` says why
};

struct ProfileFileText {
    ProfileFileState state = ProfileFileState::Missing;
    std::string bytes;
    std::string reason;
};

class ProfileStore {
public:
    // An empty folder is no profile: nothing is read, every save fails.
    explicit ProfileStore(std::string folder);

    const std::string& Folder() const { return folder_; }
    std::string PathOf(std::string_view name) const;

    // Reads the file `name` of the folder. A file that others may read is made owner-only.
    ProfileFileText Read(std::string_view name) const;

    // Replaces the file `name` by `bytes`: the new text is written to a file of its own beside
    // it, every write checked, synced, and only then renamed over the old one. Empty on success;
    // else why not, and the old file is as it was. The folder is made when missing; it and the
    // file are owner-only.
    std::string Save(std::string_view name, std::string_view bytes) const;

    // Moves the file `name` to a free name beside it ("<name>.damaged-<date>-<time>[-N]"); the
    // new path, or empty when it cannot be moved.
    std::string KeepAside(std::string_view name) const;

    // Removes the temporaries of saves ("<name>.saving-XXXXXX") last changed longer than `age`
    // ago: a save that a kill cut short leaves one, holding what the file held. The number
    // removed.
    int RemoveStaleTemporaries(std::chrono::seconds age) const;

private:
    // Makes the folder when missing and owner-only; empty on success, else why not.
    std::string MakeFolder() const;

    std::string folder_;
};

}  // namespace lunvex
