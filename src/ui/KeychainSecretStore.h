#pragma once
// The desktop's secret store (the Secret Service over D-Bus) through QtKeychain. UI thread: each
// call waits for its job in a local event loop that keeps the window painted, at most the answer
// limit; a job that takes longer is the store asking the user something (a new keyring's
// password, an unlock), which may never be answered: the call then returns kAsking and the job
// goes on, its answer told later.

#include <chrono>

#include "away/SecretStore.h"

namespace lunvex {

class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(
        std::chrono::milliseconds answerLimit = std::chrono::milliseconds(3000));

    using SecretStore::Read;
    using SecretStore::Write;
    std::optional<std::string> Read(const std::string& key, SecretAnswer* why) override;
    SecretAnswer Write(const std::string& key, const std::string& value, Settled settled) override;

private:
    std::chrono::milliseconds answerLimit_;
};

}  // namespace lunvex
