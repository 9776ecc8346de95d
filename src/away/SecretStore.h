#pragma once
// The desktop's secret store as the program uses it: a few named secrets of this program.

#include <optional>
#include <string>

namespace lunvex {

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret under `key`: empty when none is kept; nullopt when no store answers.
    virtual std::optional<std::string> Read(const std::string& key) = 0;
    // Keeps `value` (an empty one removes the secret); false when no store took it.
    virtual bool Write(const std::string& key, const std::string& value) = 0;
};

}  // namespace lunvex
