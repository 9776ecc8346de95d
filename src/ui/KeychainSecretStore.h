#pragma once
// The desktop's secret store (the Secret Service over D-Bus) through QtKeychain. UI thread: each
// call waits for its job in a local event loop that keeps the window painted.

#include "away/SecretStore.h"

namespace lunvex {

class KeychainSecretStore : public SecretStore {
public:
    std::optional<std::string> Read(const std::string& key) override;
    bool Write(const std::string& key, const std::string& value) override;
};

}  // namespace lunvex
