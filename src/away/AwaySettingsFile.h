#pragma once
// The away settings kept across restarts: the channels' plain settings in away-settings.json of
// the profile folder, the secrets (webhook URL, mail password) in the secret store only.

#include <string>

#include "away/ChannelSettings.h"
#include "away/SecretStore.h"

namespace lunvex {

inline constexpr char kWebhookUrlSecret[] = "away-webhook-url";
inline constexpr char kMailPasswordSecret[] = "away-mail-password";

// The settings from `folder` and `secrets`; defaults for what is missing. The secret store is
// asked only once away mode has been set up (the file exists). `storeAnswered` is set false when
// the secret store could not be read.
AwaySettings LoadAwaySettings(const std::string& folder, SecretStore& secrets,
                              bool* storeAnswered = nullptr);
// Writes the file anew without the secrets and hands these to `secrets`; returns whether the
// secret store took them (the file is written either way, when it can be).
bool SaveAwaySettings(const std::string& folder, const AwaySettings& settings,
                      SecretStore& secrets);

}  // namespace lunvex
