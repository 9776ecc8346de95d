#include "util/TextOps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lunvex {
namespace {

struct FindCase {
    const char* text;
    const char* sought;
    // FindText searches from this byte onward, while FindLastText takes it as the bound that a
    // match must end before.
    int start;
    bool ignoreCase;
    int expected;
};

TEST(FindText, PositionsAreOneBasedAndMinusOneWhenAbsent) {
    // A start below 1 acts as 1. In "北京北京" the second character fills bytes 4 to 6, so a search
    // from 4 finds it there and one from 5 goes on to byte 10. Empty sought text matches at 1,
    // unless the text is empty too.
    const FindCase cases[] = {
        {"abcabc", "bc", 1, false, 2},    {"abcabc", "bc", 3, false, 5},
        {"abcabc", "bc", 0, false, 2},    {"abcabc", "bc", -5, false, 2},
        {"abcabc", "bc", 6, false, -1},   {"abcabc", "bc", 99, false, -1},
        {"abcabc", "x", 1, false, -1},    {"abcabc", "", 1, false, 1},
        {"", "", 1, false, -1},           {"", "a", 1, false, -1},
        {"aBc", "bC", 1, false, -1},      {"aBc", "bC", 1, true, 2},
        {"北京|BJP", "|", 1, false, 7},   {"北京北京", "京", 4, false, 4},
        {"北京北京", "京", 5, false, 10}, {"ab", "abc", 1, false, -1},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(FindText(c.text, c.sought, c.start, c.ignoreCase), c.expected)
            << c.text << " / " << c.sought << " from " << c.start;
    }
}

TEST(FindLastText, OnlyOccurrencesEndingBeforeStartCount) {
    // Start 0 means no bound; otherwise a match must lie within the first start - 1 bytes. For
    // "abab", start 4 leaves "aba" and gives 1, while start 5 leaves the whole text and gives 3.
    const FindCase cases[] = {
        {"a|b|", "|", 0, false, 4},   // whole text
        {"a|b|", "|", 4, false, 2},   // within the first 3 bytes
        {"a|b|", "|", 2, false, -1},  // within the first byte
        {"a|b|", "|", 3, false, 2},  {"abab", "ab", 4, false, 1}, {"abab", "ab", 5, false, 3},
        {"abAB", "ab", 0, true, 3},  {"", "|", 0, false, -1},     {"abc", "x", 0, false, -1},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(FindLastText(c.text, c.sought, c.start, c.ignoreCase), c.expected)
            << c.text << " / " << c.sought << " start " << c.start;
    }
}

TEST(TextCuts, LeftRightMidClampToTheText) {
    EXPECT_EQ(LeftText("hello", 2), "he");
    EXPECT_EQ(LeftText("hello", 0), "");
    EXPECT_EQ(LeftText("hello", -3), "");
    EXPECT_EQ(LeftText("hello", 99), "hello");
    EXPECT_EQ(RightText("hello", 2), "lo");
    EXPECT_EQ(RightText("hello", 0), "");
    EXPECT_EQ(RightText("hello", 99), "hello");
    EXPECT_EQ(MidText("hello", 2, 3), "ell");
    EXPECT_EQ(MidText("hello", 4, 99), "lo");
    // A start of 0 is not raised to 1 as in FindText; it yields nothing, as does a start past the
    // end.
    EXPECT_EQ(MidText("hello", 0, 2), "");
    EXPECT_EQ(MidText("hello", 6, 1), "");
    EXPECT_EQ(MidText("hello", 2, 0), "");
}

TEST(TextSpaces, TrimAndRemoveHandleAsciiAndFullWidthSpaces) {
    EXPECT_EQ(TrimText("  a b  "), "a b");
    // The three escaped bytes are one full-width space in UTF-8, removed as a unit even when mixed
    // with ASCII spaces.
    EXPECT_EQ(TrimText("\xE3\x80\x80 a\xE3\x80\x80"), "a");
    EXPECT_EQ(TrimText("   "), "");
    // Tabs are not trimmed.
    EXPECT_EQ(TrimText("\ta\t"), "\ta\t");
    EXPECT_EQ(RemoveSpaces(" a = 1 ;\xE3\x80\x80 b=2 "), "a=1;b=2");
    EXPECT_EQ(RemoveSpaces("北京 上海"), "北京上海");
}

TEST(ReplaceText, EveryOccurrenceOptionallyIgnoringCase) {
    EXPECT_EQ(ReplaceText("a-b-c", "-", "+"), "a+b+c");
    EXPECT_EQ(ReplaceText("a-b-c", "-"), "abc");
    // The flag runs opposite to the one in FindText: true matches case exactly, so only the small
    // x changes, and false ignores case.
    EXPECT_EQ(ReplaceText("aXbxc", "x", "_", true), "aXb_c");
    EXPECT_EQ(ReplaceText("aXbxc", "x", "_", false), "a_b_c");
    // Matches are taken from the left without overlap: the first two letters become "b" and the
    // third stays.
    EXPECT_EQ(ReplaceText("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceText("abc", "", "x"), "abc");
}

TEST(SplitText, PiecesBetweenDelimiters) {
    using Pieces = std::vector<std::string>;
    // A delimiter ends a piece, so one at the very end opens no extra empty piece: "a;b;" gives
    // two pieces and ";" gives a single empty one. Empty text gives no pieces.
    const struct {
        const char* text;
        const char* delimiter;
        Pieces expected;
    } cases[] = {
        {"", ";", {}},
        {"a", ";", {"a"}},
        {"a;b", ";", {"a", "b"}},
        {"a;b;", ";", {"a", "b"}},
        {"a;;b", ";", {"a", "", "b"}},
        {";a", ";", {"", "a"}},
        {";", ";", {""}},
        {"a;;", ";", {"a", ""}},
        {"l1\r\nl2\r\n\r\nl3", "\r\n", {"l1", "l2", "", "l3"}},
        {"北京|上海", "|", {"北京", "上海"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitText(c.text, c.delimiter), c.expected) << c.text;
    }
}

TEST(TextBetween, MarkerRules) {
    // The right marker is looked for only after the end of the left one, so in "]x[" the earlier
    // bracket does not count.
    const struct {
        const char* text;
        const char* left;
        const char* right;
        const char* expected;
    } cases[] = {
        {R"({"msg":"ok"})", R"(msg":")", "\"", "ok"},
        {R"({"msg":"ok"})", "msg#引号:#引号", "#引号", "ok"},  // "#引号" stands for a quote
        {R"({"msg":"ok"})", "nothere", "\"", ""},
        {"[]", "[", "]", ""},                      // right marker directly after the left one
        {"]x[", "[", "]", ""},                     // right marker only before the left one
        {"<a>1</a><a>2</a>", "<a>", "</a>", "1"},  // the first left marker wins
        {"key=北京;", "key=", ";", "北京"},
        {"abc[", "[", "]", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextBetween(c.text, c.left, c.right), c.expected) << c.text;
    }
    EXPECT_EQ(TextBetween("<A>x</a>", "<a>", "</A>", 0, true), "x");
    // Byte 5 is past the first left marker at 1, so the search takes the one at 9.
    EXPECT_EQ(TextBetween("<a>1</a><a>2</a>", "<a>", "</a>", 5), "2");
}

TEST(TextBefore, PrefixBeforeFirstMarkerOrNothing) {
    EXPECT_EQ(TextBefore("北京|BJP", "|"), "北京");
    EXPECT_EQ(TextBefore("a|b|c", "|"), "a");
    EXPECT_EQ(TextBefore("abc", "|"), "");  // not the whole text
    EXPECT_EQ(TextBefore("|abc", "|"), "");
    // The start moves only the search. From byte 3 the marker at 4 is found, and the prefix still
    // begins at byte 1.
    EXPECT_EQ(TextBefore("a|b|c", "|", 3), "a|b");
}

TEST(TextAfterLast, TailAfterLastMarkerBeforeTheLastByte) {
    EXPECT_EQ(TextAfterLast("北京|BJP", "|"), "BJP");
    EXPECT_EQ(TextAfterLast("a|b|c", "|"), "c");
    // The last byte is left out of the search: "a|b" has its marker at 2, and the tail then runs
    // to the real end of the text.
    EXPECT_EQ(TextAfterLast("a|b|", "|"), "b|");  // a trailing marker does not count
    EXPECT_EQ(TextAfterLast("a|", "|"), "");
    EXPECT_EQ(TextAfterLast("abc", "|"), "");
    EXPECT_EQ(TextAfterLast("", "|"), "");
    // The tail begins after the whole marker, here two bytes long.
    EXPECT_EQ(TextAfterLast("x::y::z", "::"), "z");
}

TEST(JoinTexts, SeparatesThePartsWithoutLeadingSeparators) {
    EXPECT_EQ(JoinTexts({}, "、"), "");
    EXPECT_EQ(JoinTexts({"张三"}, "、"), "张三");
    EXPECT_EQ(JoinTexts({"张三", "李四", "王五"}, "、"), "张三、李四、王五");
    EXPECT_EQ(JoinTexts({"", "李四"}, "；"), "李四");
}

}  // namespace
}  // namespace lunvex
