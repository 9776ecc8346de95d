/*
 * Draws random bytes and maps each to a character. Hexadecimal digits take the low four bits,
 * which are evenly spread over 16 values. Decimal digits need some bytes rejected, so RandomDigits
 * draws twice as many as it needs and calls itself for a shortfall.
 */
#include "sim/service/RandomText.h"

#include <openssl/rand.h>

#include <vector>

namespace lunvex::sim {
namespace {

std::vector<unsigned char> RandomBytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

}  // namespace

std::string RandomHex(std::size_t length, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : RandomBytes(length)) {
        text += digits[byte & 15];
    }
    return text;
}

std::string RandomDigits(std::size_t length) {
    std::string text;
    for (const unsigned char byte : RandomBytes(length * 2)) {
        // 250 is 25 * 10, so each digit comes from 25 byte values; keeping 250 to 255 would favour
        // 0 to 5.
        if (byte < 250 && text.size() < length) {
            text += static_cast<char>('0' + byte % 10);
        }
    }
    while (text.size() < length) {
        text += RandomDigits(length - text.size());
    }
    return text;
}

}  // namespace lunvex::sim
