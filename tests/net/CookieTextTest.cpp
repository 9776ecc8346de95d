#include "net/CookieText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "net/CookieJar.h"

namespace lunvex {
namespace {

// The value keeps its later colons, as the Referer case with a port shows. A line without a colon
// yields neither name nor value.
TEST(HeaderLine, SplitAtTheFirstColonAndTrimmed) {
    const struct {
        const char* line;
        const char* name;
        const char* value;
    } cases[] = {
        {"User-Agent: Mozilla/4.0", "User-Agent", "Mozilla/4.0"},
        {"User-Agent:Mozilla/4.0", "User-Agent", "Mozilla/4.0"},
        {"Referer: https://host:443/otn/login/init", "Referer", "https://host:443/otn/login/init"},
        {"  X-A  :  v  ", "X-A", "v"},
        {"X-Empty:", "X-Empty", ""},
        {"no colon here", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderName(c.line), c.name) << c.line;
        EXPECT_EQ(HeaderValue(c.line), c.value) << c.line;
    }
}

TEST(CookieEntries, NamesListsAndDistinctJoin) {
    EXPECT_EQ(CookieName("a=1"), "a");
    EXPECT_EQ(CookieName(" a = 1"), "a");
    EXPECT_EQ(CookieName("k=v=w"), "k");
    // Without "=" the whole trimmed entry is the name.
    EXPECT_EQ(CookieName(" flag "), "flag");

    const std::vector<std::string> list{"a=1", "B=2", "c"};
    EXPECT_TRUE(HasCookieName(list, "a"));
    EXPECT_TRUE(HasCookieName(list, "c"));
    EXPECT_FALSE(HasCookieName(list, "b"));  // case-sensitive
    // IndexOfText compares the whole entry, value included, where HasCookieName looks at the name
    // alone.
    EXPECT_EQ(IndexOfText(list, "B=2"), 2);
    EXPECT_EQ(IndexOfText(list, "b=2"), -1);

    EXPECT_EQ(JoinDistinct("a; b; a; c; b", "; "), "a; b; c");
    EXPECT_EQ(JoinDistinct("x", "; "), "x");
    EXPECT_EQ(JoinDistinct("", "; "), "");
    // The pieces are "a", "", "a" and ""; the first of each kind stays, so "a" and "" are joined
    // to "a,".
    EXPECT_EQ(JoinDistinct("a,,a,", ","), "a,");  // the empty piece is a piece too
}

// In the first case b=3 goes in front and pushes out b=2 by name, c=deleted is dropped as a mere
// marker, and a=1 follows. A marker removes the earlier jar's cookie but not one set by the same
// reply, hence "a=deleted; a=3" leaves a=3. Duplicates differ by side: among earlier entries the
// first of a name wins, while within a reply only identical entries collapse.
TEST(MergeCookies, LatestReplyFirstThenEarlierEntries) {
    const struct {
        const char* jar;
        const char* newCookies;
        const char* expected;
    } cases[] = {
        {"a=1; b=2", "b=3; c=deleted", "b=3; a=1"},  // the worked example
        {"a=1; b=2", "b=3", "b=3; a=1"},
        {"a=1; b=2", "b=deleted", "a=1"},
        {"a=1; b=2", "a=deleted", "b=2"},
        {"a=1; b=2", "", "a=1; b=2"},  // normal form stays unchanged
        {"", "x=1; y=2", "x=1; y=2"},
        {"", "", ""},
        {"a = 1 ;b=2", "", "a=1; b=2"},        // spaces around "=" removed
        {"a=1; a=2; b=3", "", "a=1; b=3"},     // of two earlier entries with one name the first
        {"a=1", "b=2; b=2", "b=2; a=1"},       // identical entries collapse
        {"a=1", "b=1; b=2", "b=1; b=2; a=1"},  // one reply may set a name twice
        {"a=1; x=deleted", "", "a=1"},
        {"a=北京\xE3\x80\x80上海", "", "a=北京上海"},  // full-width space removed too
        {"a=1", "a=deleted; a=3", "a=3"},
    };
    for (const auto& c : cases) {
        std::string jar = c.jar;
        const std::string returned = MergeCookies(jar, c.newCookies);
        EXPECT_EQ(jar, c.expected) << c.jar << " + " << c.newCookies;
        // The jar is changed in place and the same text is returned, so callers may use either.
        EXPECT_EQ(returned, jar);
    }
}

// "n0=v; n1=v; …" for names `prefix`first to `prefix`(first+count-1).
std::string Cookies(const char* prefix, int first, int count, size_t valueSize = 1) {
    // Cookies("o", 0, 3) gives "o0=v; o1=v; o2=v", already in the form a merge leaves unchanged.
    std::string text;
    for (int i = first; i < first + count; ++i) {
        text += (text.empty() ? "" : "; ") + std::string(prefix) + std::to_string(i) + "=" +
                std::string(valueSize, 'v');
    }
    return text;
}

// At most 50 cookies of at most 4 KB: the oldest go first, the earlier jar's from its end, then
// the reply's own from its first line; a cookie too long is passed over, and its name's earlier
// cookie stays.
TEST(MergeCookies, TheJarKeepsFiftyCookiesOfFourKilobytesAtMost) {
    const std::string longest = "a=" + std::string(4094, 'x');
    const std::string tooLong = "a=" + std::string(4095, 'x');
    const struct {
        std::string jar;
        std::string newCookies;
        std::string expected;
    } cases[] = {
        {Cookies("o", 0, 50), "", Cookies("o", 0, 50)},
        {Cookies("o", 0, 50), "n0=v", "n0=v; " + Cookies("o", 0, 49)},
        {Cookies("o", 0, 30), Cookies("n", 0, 30),
         Cookies("n", 0, 30) + "; " + Cookies("o", 0, 20)},
        {Cookies("o", 0, 50), Cookies("n", 0, 1000), Cookies("n", 950, 50)},
        {"", Cookies("n", 0, 1000, 20), Cookies("n", 950, 50, 20)},
        {"a=1; b=2", longest, longest + "; b=2"},
        {"a=1; b=2", tooLong, "a=1; b=2"},
        {"a=1; b=2", tooLong + "; c=3", "c=3; a=1; b=2"},
        {tooLong + "; b=2", "", "b=2"},
        // The session's cookies stay before any other, the most recent of the others with them.
        {"JSESSIONID=s; tk=t; " + Cookies("o", 0, 48), Cookies("n", 0, 1000),
         Cookies("n", 952, 48) + "; JSESSIONID=s; tk=t"},
        {Cookies("o", 0, 50), "BIGipServerotn=b; " + Cookies("n", 0, 100) + "; route=r; uamtk=u",
         "BIGipServerotn=b; " + Cookies("n", 53, 47) + "; route=r; uamtk=u"},
        {"route=old; " + Cookies("o", 0, 49), "route=new", "route=new; " + Cookies("o", 0, 49)},
        // Deleted and repeated entries take no place.
        {Cookies("o", 0, 50), "n0=deleted; n1=v; n1=v", "n1=v; " + Cookies("o", 0, 49)},
    };
    for (const auto& c : cases) {
        std::string jar = c.jar;
        MergeCookies(jar, c.newCookies);
        EXPECT_EQ(jar, c.expected) << c.jar.substr(0, 40) << " + " << c.newCookies.substr(0, 40);
    }
}

// The jar's own text is the input of the next merge, so tidying it twice must change nothing;
// otherwise cookies would shift with each reply. Stray spaces, a repeated name, a marker and empty
// pieces make the start untidy on purpose.
TEST(MergeCookies, ResultIsStableUnderAnotherEmptyMerge) {
    std::string jar = " b=2 ;a=1; b=9; c=deleted;;";
    MergeCookies(jar, "d=4");
    const std::string once = jar;
    MergeCookies(jar, "");
    EXPECT_EQ(jar, once);
}

// The marker "Set-Cookie:" is cut out and the text up to the first ";" kept, which explains the
// odd case: "X: " and " odd=1" are left and join with two spaces. Entries set to "deleted" pass
// through, because the merge needs them to remove the earlier cookie.
TEST(NewCookiesFromHeaders, SetCookieLinesGiveTheirPairs) {
    const struct {
        std::vector<std::string> lines;
        const char* expected;
    } cases[] = {
        {{"HTTP/1.1 200 OK", "Set-Cookie: b=3; Path=/", "Set-Cookie: c=deleted; Path=/otn"},
         "b=3; c=deleted"},
        {{"Set-Cookie: JSESSIONID=ABC"}, "JSESSIONID=ABC"},  // no attributes
        {{"Set-Cookie:tk=1"}, "tk=1"},
        {{"set-cookie: lower=1; Path=/"}, ""},    // "Set-Cookie" is case-sensitive
        {{"X: Set-Cookie: odd=1"}, "X:  odd=1"},  // the marker may stand anywhere
        {{"Content-Type: text/html", "Server: x"}, ""},
        {{}, ""},
        {{"Set-Cookie: a=1; Path=/", "Set-Cookie: route=r; Expires=Wed, 21 Oct 2015 07:28:00 GMT"},
         "a=1; route=r"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewCookiesFromHeaders(c.lines), c.expected) << testing::PrintToString(c.lines);
    }
}

TEST(CookieJar, ConcurrentMergesAreNeverLost) {
    CookieJar jar("seed=0");
    constexpr int kThreads = 8;
    constexpr int kMergesPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&jar, t] {
            for (int i = 0; i < kMergesPerThread; ++i) {
                const std::string text = jar.Text();  // readers interleave with merges
                // Each thread writes its own name, so its last value, 199, must survive. If
                // reading and writing back the jar were not one locked step, another thread's
                // merge in between could be overwritten.
                jar.Merge("t" + std::to_string(t) + "=" + std::to_string(i));
                (void)text;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const std::string merged = jar.Text();
    for (int t = 0; t < kThreads; ++t) {
        const std::string entry =
            "t" + std::to_string(t) + "=" + std::to_string(kMergesPerThread - 1);
        EXPECT_NE(merged.find(entry), std::string::npos) << merged;
    }
    EXPECT_NE(merged.find("seed=0"), std::string::npos);
    // One "=" per entry: eight thread names and the seed make nine, so no older value of a name
    // was left behind. Nine is also far below the fifty-cookie limit, so nothing is dropped for
    // space.
    EXPECT_EQ(std::count(merged.begin(), merged.end(), '='), kThreads + 1) << merged;
}

}  // namespace
}  // namespace lunvex
