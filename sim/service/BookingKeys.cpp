/*
 * Turns booking keys into signed texts and back. Issue joins the five fields with '|', appends a
 * shortened HMAC-SHA256 of that payload and encodes the whole; Read undoes the base64, checks the
 * signature first and only then splits the fields. Both rely on Sign and the secret filled in by
 * the constructor, so a key is readable only by an object holding the same secret.
 */
#include "sim/service/BookingKeys.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

#include "sim/service/FormFields.h"

namespace lunvex::sim {
namespace {

constexpr std::size_t kSignatureBytes = 16;

std::string Base64(std::string_view bytes) {
    // EVP_EncodeBlock also writes a closing zero byte, hence the extra 1: five bytes need 4 * 2 +
    // 1 = 9, and the resize then keeps 8.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out(text.size() / 4 * 3, '\0');
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts '=' as zero bits and reports full groups of three, so padding is
    // taken off here: "QQ==" gives 3 - 2 = 1 byte.
    std::size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

}  // namespace

BookingKeys::BookingKeys() {
    RAND_bytes(secret_, sizeof secret_);
}

// Returns raw bytes, which may themselves contain '|'. Read therefore finds the signature by its
// length, not by searching for the separator.
std::string BookingKeys::Sign(std::string_view payload) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret_, sizeof secret_,
         reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), kSignatureBytes);
}

// The fields are not escaped: one containing '|' would still be signed, but Read would count more
// than five parts and refuse the key.
std::string BookingKeys::Issue(const BookingKey& key) const {
    const std::string payload = key.date + "|" + key.trainCode + "|" + key.fromCode + "|" +
                                key.toCode + "|" +
                                std::to_string(key.issued.time_since_epoch().count());
    return FormEncode(Base64(payload + "|" + Sign(payload)));
}

std::optional<BookingKey> BookingKeys::Read(std::string_view text) const {
    const auto bytes = FromBase64(text);
    // At least one payload byte must remain, or the subtraction below would wrap around.
    if (!bytes || bytes->size() <= kSignatureBytes + 1) {
        return std::nullopt;
    }
    const std::string_view whole(*bytes);
    const std::string_view payload = whole.substr(0, whole.size() - kSignatureBytes - 1);
    const std::string expected = Sign(payload);
    if (whole[payload.size()] != '|' ||
        CRYPTO_memcmp(expected.data(), whole.data() + payload.size() + 1, kSignatureBytes) != 0) {
        return std::nullopt;
    }
    const auto parts = Split(payload, '|');
    long long issued = 0;
    if (parts.size() != 5 ||
        std::from_chars(parts[4].data(), parts[4].data() + parts[4].size(), issued).ec !=
            std::errc()) {
        return std::nullopt;
    }
    return BookingKey{std::string(parts[0]), std::string(parts[1]), std::string(parts[2]),
                      std::string(parts[3]), SysSeconds(std::chrono::seconds(issued))};
}

}  // namespace lunvex::sim
