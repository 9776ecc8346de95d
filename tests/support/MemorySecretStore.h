#pragma once
// The secret store double: what the program kept, in memory. `answer` is how it takes every
// request: kDone keeps, kNoStore is a desktop without a secret store, kRefused and kLocked refuse;
// kAsking holds each write as a store asking the user would, until SettleAsked.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "away/SecretStore.h"

namespace lunvex::testing {

class MemorySecretStore : public SecretStore {
public:
    using SecretStore::Read;
    using SecretStore::Write;
    std::optional<std::string> Read(const std::string& key, SecretAnswer* why) override {
        if (answer != SecretAnswer::kDone) {
            if (why != nullptr) {
                *why = answer;
            }
            return std::nullopt;
        }
        return secrets[key];
    }
    SecretAnswer Write(const std::string& key, const std::string& value, Settled settled) override {
        if (answer == SecretAnswer::kAsking) {
            asked.push_back({key, value, std::move(settled)});
        } else if (answer == SecretAnswer::kDone) {
            secrets[key] = value;
        }
        return answer;
    }

    // The user answers the store's questions: `final` for every write held so far.
    void SettleAsked(SecretAnswer final) {
        for (Asked& write : std::exchange(asked, {})) {
            if (final == SecretAnswer::kDone) {
                secrets[write.key] = write.value;
            }
            if (write.settled) {
                write.settled(final);
            }
        }
    }

    struct Asked {
        std::string key;
        std::string value;
        Settled settled;
    };
    std::map<std::string, std::string> secrets;
    SecretAnswer answer = SecretAnswer::kDone;
    std::vector<Asked> asked;
};

}  // namespace lunvex::testing
