#pragma once
// The grab settings kept across restarts: the pacing and the time of day of the timed start,
// in one small JSON file of the profile folder. No password, cookie or token goes into it.

#include <string>

#include "grab/PacingSettings.h"

namespace lunvex {

struct GrabSettings {
    PacingSettings pacing{};
    std::string timedStartTime = "08:00:00";  // "HH:mm:ss", service time

    friend bool operator==(const GrabSettings&, const GrabSettings&) = default;
};

// The user's configuration folder for the program; `demo` gives the demo's own folder beside it,
// so the demo never reads or writes the real one.
std::string ProfileFolder(bool demo);

// The settings from `folder`; defaults for whatever is missing or unreadable, values clamped.
GrabSettings LoadGrabSettings(const std::string& folder);
// Writes the whole file anew; a failed save leaves the old one as it was. Empty on success,
// else why it failed.
std::string SaveGrabSettings(const std::string& folder, const GrabSettings& settings);

}  // namespace lunvex
