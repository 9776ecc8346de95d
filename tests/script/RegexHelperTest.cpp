/*
 * Checks pattern searches through RegexHelper: Execute runs a pattern over a text, and Count,
 * Value and SubMatch then read what that run left in the object. Matches and groups are numbered
 * from 1, and an index outside them reads as empty text. Each Execute replaces the earlier result,
 * even when the new pattern is invalid. No helper is shared between tests or threads.
 */
#include "script/RegexHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace lunvex {
namespace {

TEST(RegexHelper, CountsMatchesGlobally) {
    const struct {
        const char* pattern;
        const char* text;
        int count;
    } cases[] = {
        {"[\\u4e00-\\u9fa5]", "北京", 2},
        {"[\\u4e00-\\u9fa5]", "beijing", 0},
        {"[\\u4E00-\\u9FA5]", "bei京", 1},
        {"\\\\u4e00", "\\u4e00", 1},  // an escaped backslash is no \u escape
        {"a", "aAa", 2},              // case-sensitive
        {"x*", "ab", 3},              // empty matches advance
        {"a.c", "a\nc abc", 1},       // "." does not match a line break
        {"\\d+", "no digits", 0},
    };
    for (const auto& c : cases) {
        RegexHelper regex;
        // True means that the pattern is valid, not that it matched: "\d+" on "no digits" gives
        // true with a count of 0.
        EXPECT_TRUE(regex.Execute(c.pattern, c.text)) << c.pattern;
        EXPECT_EQ(regex.Count(), c.count) << c.pattern << " on " << c.text;
    }
}

TEST(RegexHelper, InvalidPatternGivesFalseAndEmptyResults) {
    RegexHelper regex;
    ASSERT_TRUE(regex.Execute("(b)", "abc"));
    EXPECT_FALSE(regex.Execute("([unclosed", "abc"));
    EXPECT_EQ(regex.Count(), 0);  // the earlier matches are gone too
    EXPECT_EQ(regex.Value(1), "");
    EXPECT_EQ(regex.SubMatch(1, 1), "");
}

TEST(RegexHelper, TenGroupLazyPatternOverThreeRecords) {
    std::string text = "[";
    for (int record = 1; record <= 3; ++record) {
        text += "{";
        for (int field = 1; field <= 10; ++field) {
            text += "\"f" + std::to_string(field) + "\":\"r" + std::to_string(record) + "v" +
                    std::to_string(field) + "\",";
        }
        text += "},";
    }
    // Each lazy group ends at the next quote and comma, so one match covers the ten fields of one
    // record.
    std::string pattern = "\\{";
    for (int field = 1; field <= 10; ++field) {
        pattern += "\"f" + std::to_string(field) + "\":\"(.*?)\",";
    }
    RegexHelper regex;
    ASSERT_TRUE(regex.Execute(pattern, text));
    EXPECT_EQ(regex.Count(), 3);
    EXPECT_EQ(regex.SubMatch(2, 10), "r2v10");
    EXPECT_EQ(regex.SubMatch(3, 1), "r3v1");
    EXPECT_EQ(regex.Value(1).substr(0, 12), "{\"f1\":\"r1v1\"");
}

TEST(RegexHelper, IndexesOutsideTheMatchesGiveEmptyText) {
    RegexHelper regex;
    ASSERT_TRUE(regex.Execute("([^=;]+)=(\\d+)?;", "名字=;b=2;"));
    ASSERT_EQ(regex.Count(), 2);
    EXPECT_EQ(regex.SubMatch(1, 1), "名字");  // UTF-8 comes back as UTF-8
    EXPECT_EQ(regex.SubMatch(1, 2), "");      // unmatched optional group
    EXPECT_EQ(regex.SubMatch(2, 2), "2");
    // Match 0, match 3 of 2, a negative match, group 3 of 2 and a negative group.
    const int outside[][2] = {{0, 1}, {3, 1}, {-1, 1}, {1, 3}, {1, -1}};
    for (const auto& index : outside) {
        EXPECT_EQ(regex.SubMatch(index[0], index[1]), "") << index[0] << "," << index[1];
    }
    EXPECT_EQ(regex.Value(0), "");
    EXPECT_EQ(regex.Value(3), "");
}

TEST(RegexHelper, SecondExecuteDiscardsTheFirst) {
    RegexHelper regex;
    ASSERT_TRUE(regex.Execute("(a)", "aaa"));
    ASSERT_EQ(regex.Count(), 3);
    ASSERT_TRUE(regex.Execute("(b)", "ab"));
    EXPECT_EQ(regex.Count(), 1);
    EXPECT_EQ(regex.SubMatch(1, 1), "b");
}

TEST(RegexHelper, SeparateHelpersRunOnSeveralThreads) {
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so no lock is needed; -1 would show a thread that
    // stored nothing.
    std::vector<int> counts(4, -1);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&counts, t] {
            RegexHelper regex;
            std::string text;
            for (int i = 0; i <= t; ++i)
                text += "北京|";
            // The + takes neighbouring characters as one match and "|" parts them, so thread t
            // counts t + 1.
            regex.Execute("[\\u4e00-\\u9fa5]+", text);
            counts[t] = regex.Count();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace lunvex
