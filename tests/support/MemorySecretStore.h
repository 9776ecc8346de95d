#pragma once
// The secret store double: what the program kept, in memory; `answers` false is a desktop
// without a secret store.

#include <map>
#include <optional>
#include <string>

#include "away/SecretStore.h"

namespace lunvex::testing {

class MemorySecretStore : public SecretStore {
public:
    std::optional<std::string> Read(const std::string& key) override {
        return answers ? std::optional(secrets[key]) : std::nullopt;
    }
    bool Write(const std::string& key, const std::string& value) override {
        if (answers) {
            secrets[key] = value;
        }
        return answers;
    }

    std::map<std::string, std::string> secrets;
    bool answers = true;
};

}  // namespace lunvex::testing
