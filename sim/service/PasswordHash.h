#pragma once
// Account passwords are kept only as salted PBKDF2-SHA256 digests. The iteration count is the
// account's: the service's own accounts take the default, a throwaway account (the demo's, made
// afresh for each run on loopback) may take fewer, and is checked the same way.

#include <string>
#include <string_view>

namespace lunvex::sim {

class PasswordHash {
public:
    static constexpr int kDefaultIterations = 10000;

    PasswordHash() = default;
    // With a fresh random salt.
    explicit PasswordHash(std::string_view password, int iterations = kDefaultIterations);

    bool Matches(std::string_view password) const;

private:
    std::string Digest(std::string_view password) const;

    std::string salt_;
    int iterations_ = kDefaultIterations;
    std::string digest_;
};

}  // namespace lunvex::sim
