#include "sim/service/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace lunvex::sim {
namespace {

constexpr std::size_t kBytes = 32;

}  // namespace

PasswordHash::PasswordHash(std::string_view password, int iterations)
    : salt_(16, '\0'), iterations_(iterations) {
    RAND_bytes(reinterpret_cast<unsigned char*>(salt_.data()), static_cast<int>(salt_.size()));
    digest_ = Digest(password);
}

std::string PasswordHash::Digest(std::string_view password) const {
    std::string digest(kBytes, '\0');
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt_.data()),
                      static_cast<int>(salt_.size()), iterations_, EVP_sha256(),
                      static_cast<int>(digest.size()),
                      reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

bool PasswordHash::Matches(std::string_view password) const {
    // A default-constructed object holds no password and so matches none, not even an empty one.
    if (digest_.empty()) {
        return false;
    }
    const std::string candidate = Digest(password);
    // The time this comparison takes does not depend on where the first differing byte is.
    return CRYPTO_memcmp(candidate.data(), digest_.data(), digest_.size()) == 0;
}

}  // namespace lunvex::sim
