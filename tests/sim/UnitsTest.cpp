// The simulator's own rules, without a server: where captcha points fall, how a browser's date
// text is read, and that booking keys cannot be altered.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/SeatClasses.h"
#include "sim/service/BookingKeys.h"
#include "sim/service/Captcha.h"
#include "sim/service/FormFields.h"
#include "sim/service/PasswordHash.h"
#include "sim/service/QueryLimiter.h"
#include "sim/service/SeatClasses.h"
#include "sim/service/ServiceClock.h"

namespace lunvex::sim {
namespace {

TEST(CaptchaCells, FixedPointsFallIntoTheirCells) {
    const std::vector<std::pair<double, double>> points = {{38.5, 40}, {110.5, 35},   {180, 42},
                                                           {253, 50},  {33.5, 111.5}, {109, 110},
                                                           {182, 115}, {255, 117}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(CaptchaCellAt(points[i].first, points[i].second), static_cast<int>(i) + 1);
    }
    EXPECT_EQ(CaptchaPointsFor({2, 7}), "110.5,35,182,115");
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{-1, 40}, {293, 40}, {100, -0.5}, {100, 160}}) {
        EXPECT_EQ(CaptchaCellAt(x, y), 0) << x << "," << y;
    }
}

TEST(CaptchaCells, AnswerMustHitExactlyTheRightCells) {
    const std::vector<int> answer = {1, 6};
    struct Case {
        std::string randCode;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{{"38.5,40,109,110", true},
                                           {"109,110,38.5,40", true},
                                           {"10,10,100,100,20,20", true},
                                           {"38.5,40", false},
                                           {"38.5,40,109,110,180,42", false},
                                           {"38.5,40,109", false},
                                           {"38.5,40,109,110,", false},
                                           {"", false},
                                           {"38.5,40,x,110", false}}) {
        EXPECT_EQ(CaptchaAnswerMatches(c.randCode, answer), c.accepted) << c.randCode;
    }
}

TEST(CaptchaPicture, AnswerHasOneToThreeCells) {
    for (int i = 0; i < 20; ++i) {
        const CaptchaPicture picture = MakeCaptcha();
        EXPECT_GE(picture.answerCells.size(), 1u);
        EXPECT_LE(picture.answerCells.size(), 3u);
        EXPECT_TRUE(std::is_sorted(picture.answerCells.begin(), picture.answerCells.end()));
        EXPECT_EQ(picture.png.substr(1, 3), "PNG");
    }
}

// A digest of any cost takes its own password only: a neighbour, a prefix, an extension or the
// empty text fail alike, and an account without a digest takes none.
TEST(PasswordHash, EveryCostTakesOnlyItsOwnPassword) {
    struct Case {
        const char* name;
        int iterations;
    };
    const Case cases[] = {{"the service's", PasswordHash::kDefaultIterations},
                          {"the demo's", PasswordHash::kDefaultIterations / 10},
                          {"one round", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PasswordHash hash("demo123456", c.iterations);
        EXPECT_TRUE(hash.Matches("demo123456"));
        for (const char* wrong : {"demo123457", "demo12345", "demo1234567", "", "DEMO123456"}) {
            EXPECT_FALSE(hash.Matches(wrong)) << wrong;
        }
    }
    EXPECT_FALSE(PasswordHash().Matches(""));
}

TEST(BrowserDate, ReadsTheServiceDateOfTheText) {
    struct Case {
        std::string text;
        std::string date;  // empty: not a date
    };
    for (const Case& c :
         std::vector<Case>{{"Mon Jan 15 2018 00:00:00 GMT+0800 (中国标准时间)", "2018-01-15"},
                           {"Mon Jan 15 2018 23:59:59 GMT+0800", "2018-01-15"},
                           {"Sun Jan 14 2018 16:00:00 GMT+0000 (UTC)", "2018-01-15"},
                           {"Sun Jan 14 2018 15:59:59 GMT+0000", "2018-01-14"},
                           {"Sun Jan 14 2018 11:00:00 GMT-0500 (EST)", "2018-01-15"},
                           {"Fri Jan 5 2018 00:00:00 GMT+0800", "2018-01-05"},
                           {"Fri Jan 05 2018 00:00:00 GMT+0800", "2018-01-05"},
                           {"Fri Jan 005 2018 00:00:00 GMT+0800", ""},
                           {"Tue Jan 15 2018 00:00:00 GMT+0800", ""},
                           {"Mon Jan 15 00:00:00 2018 GMT+0800", ""},
                           {"Mon Foo 15 2018 00:00:00 GMT+0800", ""},
                           {"Mon Jan 15 2018 00:00:00", ""},
                           {"", ""}}) {
        const auto date = ServiceClock::ParseBrowserDate(c.text);
        EXPECT_EQ(date ? ServiceClock::DateText(*date) : std::string(), c.date) << c.text;
    }
}

TEST(BookingKeys, OnlyUnalteredKeysOfThisServiceAreRead) {
    const BookingKeys keys;
    const BookingKey key{"2018-01-15", "G101", "VNP", "AOH",
                         SysSeconds(std::chrono::seconds(1515974400))};
    const std::string issued = FormDecode(keys.Issue(key));
    const auto read = keys.Read(issued);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->date, key.date);
    EXPECT_EQ(read->trainCode, key.trainCode);
    EXPECT_EQ(read->fromCode, key.fromCode);
    EXPECT_EQ(read->toCode, key.toCode);
    EXPECT_EQ(read->issued, key.issued);
    for (std::size_t i = 0; i < issued.size(); i += 7) {
        std::string altered = issued;
        altered[i] = altered[i] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(keys.Read(altered)) << i;
    }
    EXPECT_FALSE(BookingKeys().Read(issued)) << "another service's secret";
    EXPECT_FALSE(keys.Read(""));
}

TEST(FormFields, DecodesAsABrowserEncodes) {
    const FormFields form("a=1+2&b=%E5%8C%97%2b&c&d=%zz&a=second&=x");
    EXPECT_EQ(form.Get("a"), "1 2");
    EXPECT_EQ(form.Get("b"), "北+");
    EXPECT_TRUE(form.Has("c"));
    EXPECT_EQ(form.Get("c"), "");
    EXPECT_EQ(form.Get("d"), "%zz");
    EXPECT_FALSE(form.Has("e"));
}

// The program's seat classes and the simulated service's are one table: every class the program
// orders is sold by the service under the same name, with the same seat letters.
TEST(SeatClasses, TheProgramsTableMatchesTheService) {
    int ordered = 0;
    for (const lunvex::SeatClass& seat : lunvex::AllSeatClasses()) {
        if (seat.code.empty()) {
            continue;
        }
        ++ordered;
        const SeatClass* sold = FindSeatClass(seat.code);
        ASSERT_NE(sold, nullptr) << seat.code;
        EXPECT_EQ(sold->name, seat.name) << seat.code;
        EXPECT_EQ(SeatLettersOf(seat.code), seat.seatLetters) << seat.code;
        EXPECT_EQ(lunvex::SeatClassOfCode(seat.code), &seat);
    }
    EXPECT_EQ(ordered, 10);
    // A class the program shows but never orders (无座, 其他) has the service's name.
    for (const char* shownOnly : {"无座", "其他"}) {
        EXPECT_NE(lunvex::SeatClassNamed(shownOnly), nullptr) << shownOnly;
        EXPECT_FALSE(lunvex::SeatClassTable(shownOnly).has_value()) << shownOnly;
        const auto sold = std::find_if(AllSeatClasses().begin(), AllSeatClasses().end(),
                                       [&](const SeatClass& s) { return s.name == shownOnly; });
        EXPECT_NE(sold, AllSeatClasses().end()) << shownOnly;
    }
}

// One address's queries against a limit of 3 per second and a first ban of 10 s: each query
// during a ban doubles it and starts it again; a quiet spell as long as the ban ends it; other
// addresses are counted apart.
TEST(QueryLimiter, BanDoublesWhileQueriedAndEndsAfterAQuietSpell) {
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    QueryLimiter limiter;
    limiter.Set(
        {.limit = 3, .window = seconds(1), .firstBan = seconds(10), .longestBan = seconds(30)});
    const QueryLimiter::Clock::time_point start{};
    struct Case {
        milliseconds at;
        std::string address;
        bool throttled;
    };
    const std::vector<Case> cases = {
        {milliseconds(0), "a", false},     {milliseconds(100), "a", false},
        {milliseconds(200), "a", false},   {milliseconds(1050), "a", false},  // 0 left the window
        {milliseconds(1060), "a", true},    // 4 within a second: banned until 11.06 s
        {milliseconds(1070), "b", false},   // another address
        {milliseconds(5000), "a", true},    // during the ban: 20 s from now, until 25 s
        {milliseconds(24000), "a", true},   // again: 30 s (the ceiling), until 54 s
        {milliseconds(53900), "a", true},   // still: 30 s, until 83.9 s
        {milliseconds(84000), "a", false},  // quiet for the whole ban: free again
        {milliseconds(84100), "a", false}, {milliseconds(84200), "a", false},
        {milliseconds(84300), "a", true},  // the first ban again is 10 s
        {milliseconds(94300), "a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(limiter.Throttled(c.address, start + c.at), c.throttled)
            << c.address << " at " << c.at.count() << " ms";
    }
    limiter.Set({});
    for (int i = 0; i < 100; ++i) {
        ASSERT_FALSE(limiter.Throttled("a", start)) << "no limit";
    }
}

// With a quiet spell of 25 s, each query during the ban starts it again at 25 s: a probe every
// 20 s never gets through, one after 30 s does.
TEST(QueryLimiter, QuietSpellBanIsRenewedByEveryQuery) {
    using std::chrono::seconds;
    QueryLimiter limiter;
    limiter.Set({.limit = 1,
                 .window = seconds(1),
                 .firstBan = seconds(10),
                 .longestBan = seconds(30),
                 .quietSpell = seconds(25)});
    const QueryLimiter::Clock::time_point start{};
    ASSERT_FALSE(limiter.Throttled("a", start));
    ASSERT_TRUE(limiter.Throttled("a", start + seconds(0)));  // banned for the first 10 s
    for (int at : {9, 29, 49, 69}) {
        EXPECT_TRUE(limiter.Throttled("a", start + seconds(at))) << at;
    }
    EXPECT_FALSE(limiter.Throttled("a", start + seconds(99)));
}

}  // namespace
}  // namespace lunvex::sim
