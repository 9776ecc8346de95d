#pragma once
// The user's choices kept across restarts, in one small JSON file of the profile folder: the
// account name, the last two stations, the ticket purpose and the presale period last set. Never
// the password, cookies, tokens or booking keys.

#include <string>

#include "ui/grab/JourneyOffer.h"

namespace lunvex {

struct Preferences {
    std::string accountName;
    std::string fromStation;  // a station choice text ("北京|BJP"), or empty
    std::string toStation;
    bool student = false;
    int presaleDays = kDefaultPresaleDays;  // 1 to kLongestPresaleDays

    friend bool operator==(const Preferences&, const Preferences&) = default;
};

// The preferences in `folder`; defaults for whatever is missing or unreadable.
Preferences LoadPreferences(const std::string& folder);
// Writes the whole file anew; a failed save leaves the old one as it was. Empty on success,
// else why it failed.
std::string SavePreferences(const std::string& folder, const Preferences& preferences);

}  // namespace lunvex
