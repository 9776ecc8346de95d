#pragma once
// The desktop's secret store as the program uses it: a few named secrets of this program.

#include <functional>
#include <optional>
#include <string>

namespace lunvex {

// How the store took a request.
enum class SecretAnswer {
    kDone,     // kept, read or removed
    kNoStore,  // no secret store on this desktop
    kRefused,  // the store (or the user, asked by it) refused
    kLocked,   // the store is locked and was not unlocked
    kAsking,   // the store is asking the user (a new keyring's password, an unlock): not yet
};

class SecretStore {
public:
    // Called once, on the caller's thread, with the answer a write got after kAsking.
    using Settled = std::function<void(SecretAnswer)>;

    virtual ~SecretStore() = default;

    // The secret under `key`: empty when none is kept; nullopt when the store did not give it,
    // `why` then saying why.
    virtual std::optional<std::string> Read(const std::string& key, SecretAnswer* why) = 0;
    std::optional<std::string> Read(const std::string& key) { return Read(key, nullptr); }
    // Keeps `value` (an empty one removes the secret). kAsking: the store is asking the user;
    // `settled`, when given, is told the final answer once there is one.
    virtual SecretAnswer Write(const std::string& key, const std::string& value,
                               Settled settled) = 0;
    bool Write(const std::string& key, const std::string& value) {
        return Write(key, value, {}) == SecretAnswer::kDone;
    }
};

}  // namespace lunvex
