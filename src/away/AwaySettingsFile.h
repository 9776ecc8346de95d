#pragma once
// The away settings kept across restarts: the channels' plain settings in away-settings.json of
// the profile folder, the secrets (webhook URL, mail password) in the secret store only. The file
// also says of each secret whether the store confirmed keeping it, so that a secret the store
// never confirmed is asked for again by name at the next start, never silently gone.

#include <functional>
#include <string>
#include <vector>

#include "away/ChannelSettings.h"
#include "away/SecretStore.h"

namespace lunvex {

inline constexpr char kWebhookUrlSecret[] = "away-webhook-url";
inline constexpr char kMailPasswordSecret[] = "away-mail-password";
// The secrets as the user is told of them.
inline constexpr char kWebhookUrlName[] = "Webhook 地址";
inline constexpr char kMailPasswordName[] = "邮件密码";

struct LoadedAwaySettings {
    AwaySettings settings;
    SecretAnswer store = SecretAnswer::kDone;  // how the store answered the reads
    // The names (kWebhookUrlName, kMailPasswordName) of secrets that were set but are not in
    // the store: the user is to enter them again.
    std::vector<std::string> lost;
};

// The settings from `folder` and `secrets`; defaults for what is missing. The secret store is
// asked only once away mode has been set up (the file exists).
LoadedAwaySettings LoadAwaySettings(const std::string& folder, SecretStore& secrets);

// Writes the file anew without the secrets and hands these to `secrets`: how the store answered
// (kDone for both, else the answer of the one that was not kept). On kAsking the secrets are not
// taken as kept until the store confirms them: `settled` is then told the final answer, after
// the file has been brought up to date (unless a later save has written it since). The caller's
// thread only (the UI thread).
SecretAnswer SaveAwaySettings(const std::string& folder, const AwaySettings& settings,
                              SecretStore& secrets, std::function<void(SecretAnswer)> settled = {});

// "Webhook 地址未保存，请重新填写", one line per lost secret.
std::string LostSecretsText(const std::vector<std::string>& lost);

}  // namespace lunvex
