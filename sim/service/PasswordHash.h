#pragma once
// Account passwords are kept only as salted PBKDF2-SHA256 digests.

#include <string>
#include <string_view>

namespace lunvex::sim {

class PasswordHash {
public:
    PasswordHash() = default;
    explicit PasswordHash(std::string_view password);  // with a fresh random salt

    bool Matches(std::string_view password) const;

private:
    std::string Digest(std::string_view password) const;

    std::string salt_;
    std::string digest_;
};

}  // namespace lunvex::sim
