#include "net/Encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace lunvex {
namespace {

using namespace std::string_literals;

// U+FFFD, the Unicode replacement character, as its three UTF-8 bytes.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Utf8ToLocal, ValidTextPassesAndIllFormedBecomesReplacement) {
    const struct {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"成功", "成功"},
        {"ok\xF0\x9F\x98\x80!", "ok\xF0\x9F\x98\x80!"},  // outside the BMP, kept intact
        {"ab\0cd"s, "ab"},                               // stops at the first NUL
        {"\0abc"s, ""},
        {"a\xFF"
         "b",
         "a" + kReplacement + "b"},
        {"\x80", kReplacement},                     // lone continuation byte
        {"\xC0\xAF", kReplacement + kReplacement},  // overlong "/"
        {"\xE4\xB8", kReplacement},                 // truncated at the end
        {"\xE4\xB8"
         "a",
         kReplacement + "a"},                                          // truncated before ASCII
        {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},  // a surrogate
        {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
        // Long ASCII runs are read eight bytes at a time: what stops a run inside such a word.
        {"0123456789ab\0cdefghij"s, "0123456789ab"},
        {"01234567\x80"
         "89abcdefgh",
         "01234567" + kReplacement + "89abcdefgh"},
        {"0123456789\xE6\x88\x90\xE5\x8A\x9F"
         "abcdefgh",
         "0123456789成功abcdefgh"},
        {"abcdefghijklmno\xFF", "abcdefghijklmno" + kReplacement},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToLocal(c.bytes), c.expected) << testing::PrintToString(c.bytes);
        // A reply handed over whole (kept when clean) reads the same.
        EXPECT_EQ(Utf8ToLocal(std::string(c.bytes)), c.expected) << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8ToLocal, ResultIsAlwaysWellFormed) {
    std::string noise;
    // Zero is left out because the conversion would stop there and leave the rest untested.
    for (int i = 1; i < 256; ++i)
        noise.push_back(static_cast<char>(i));
    const std::string clean = Utf8ToLocal(noise + noise);
    EXPECT_EQ(Utf8ToLocal(clean), clean);  // nothing left to replace
    EXPECT_EQ(clean.find('\0'), std::string::npos);
}

TEST(LocalToUtf8, SameRulesAsTheReplyDecoder) {
    EXPECT_EQ(LocalToUtf8("北京"), "北京");
    EXPECT_EQ(LocalToUtf8("a\0b"s), "a");
    EXPECT_EQ(LocalToUtf8("a\xFF"), "a" + kReplacement);
}

TEST(UrlEncode, ExactlyAsWritten) {
    // With `keepSafe`, letters, digits, "." and "-" stay, while "_" and "~" are encoded although
    // many encoders leave them. Without it every byte is encoded, so "a" becomes %61. A space is
    // %20, not "+". Since "=" and "&" are encoded too, names and values must be encoded separately
    // before they are joined.
    const struct {
        std::string text;
        bool keepSafe, asUtf8;
        const char* expected;
    } cases[] = {
        {"abc", true, true, "abc"},
        {"a b", true, true, "a%20b"},
        {"2016-01-05", true, true, "2016-01-05"},
        {"a/b", true, true, "a%2Fb"},
        {"北京", true, true, "%E5%8C%97%E4%BA%AC"},
        {"_~*+", true, true, "%5F%7E%2A%2B"},
        {"Az09.-", true, true, "Az09.-"},
        {"a=1&b", true, true, "a%3D1%26b"},
        {"a", false, true, "%61"},
        {"a.", false, false, "%61%2E"},
        {"", true, true, ""},
        {"", false, false, ""},
        {"\n\xFF", true, false, "%0A%FF"},    // raw bytes when not asUtf8
        {"x\xFF", true, true, "x%EF%BF%BD"},  // cleaned first when asUtf8
        {"a\0b"s, true, true, "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlEncode(c.text, c.keepSafe, c.asUtf8), c.expected)
            << testing::PrintToString(c.text) << " keepSafe=" << c.keepSafe;
    }
}

}  // namespace
}  // namespace lunvex
