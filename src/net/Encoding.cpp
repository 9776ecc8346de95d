#include "net/Encoding.h"

#include <cstdint>
#include <cstring>

namespace lunvex {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Bounds of the byte after a lead byte (the later ones are plain continuation bytes), so that
// overlong forms, surrogates and values above U+10FFFF are rejected.
struct LeadRule {
    int length;  // 0: not a lead byte
    unsigned char secondLow, secondHigh;
};

LeadRule RuleFor(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Length of the well-formed sequence at `at`, or a negative count of the bytes that form the
// maximal ill-formed prefix (each such prefix becomes one U+FFFD).
int SequenceLength(std::string_view bytes, size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const LeadRule rule = RuleFor(lead);
    if (rule.length == 0)
        return -1;
    int taken = 1;
    for (; taken < rule.length; ++taken) {
        if (at + taken >= bytes.size())
            return -taken;
        const auto next = static_cast<unsigned char>(bytes[at + taken]);
        const bool fits =
            taken == 1 ? (next >= rule.secondLow && next <= rule.secondHigh) : IsContinuation(next);
        if (!fits)
            return -taken;
    }
    return rule.length;
}

bool IsPlainAscii(unsigned char byte) {
    return byte != 0 && byte < 0x80;
}

// End of the run of plain ASCII (no NUL) from `at`, eight bytes at a time where it can.
size_t AsciiRunEnd(std::string_view bytes, size_t at) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    while (at + sizeof(std::uint64_t) <= bytes.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        const bool hasHighBit = (word & kHighBits) != 0;
        const bool hasNul = ((word - kOnes) & ~word & kHighBits) != 0;
        if (hasHighBit || hasNul)
            break;
        at += sizeof word;
    }
    while (at < bytes.size() && IsPlainAscii(static_cast<unsigned char>(bytes[at])))
        ++at;
    return at;
}

// End of the longest well-formed, NUL-free stretch from `at`.
size_t CleanRunEnd(std::string_view bytes, size_t at) {
    for (;;) {
        at = AsciiRunEnd(bytes, at);
        if (at >= bytes.size() || bytes[at] == '\0')
            return at;
        const int length = SequenceLength(bytes, at);
        if (length <= 0)
            return at;
        at += static_cast<size_t>(length);
    }
}

// Well-formed UTF-8 up to the first NUL; ill-formed sequences replaced by U+FFFD. Clean
// stretches are copied whole.
std::string CleanUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t end = CleanRunEnd(bytes, at);
        out.append(bytes.substr(at, end - at));
        at = end;
        if (at >= bytes.size() || bytes[at] == '\0')
            break;
        out.append(kReplacement);
        at += static_cast<size_t>(-SequenceLength(bytes, at));
    }
    return out;
}

bool IsUnreserved(unsigned char byte) {
    return byte == '-' || byte == '.' || (byte >= '0' && byte <= '9') ||
           (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

}  // namespace

std::string Utf8ToLocal(std::string_view bytes) {
    return CleanUtf8(bytes);
}

std::string Utf8ToLocal(std::string&& bytes) {
    if (CleanRunEnd(bytes, 0) == bytes.size())
        return std::move(bytes);
    return CleanUtf8(bytes);
}

std::string LocalToUtf8(std::string_view text) {
    return CleanUtf8(text);
}

std::string UrlEncode(std::string_view text, bool keepSafe, bool asUtf8) {
    if (text.empty())
        return {};
    const std::string source = asUtf8 ? LocalToUtf8(text) : std::string(UpToNul(text));
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(source.size() * 3);
    for (const char c : source) {
        const auto byte = static_cast<unsigned char>(c);
        if (keepSafe && IsUnreserved(byte)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

}  // namespace lunvex
