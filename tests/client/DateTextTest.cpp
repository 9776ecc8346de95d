// The train date as the service's form value, and the request timestamp. ctest runs this
// program under several time zones; the expected texts are the same in every one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "client/DateTextCache.h"
#include "client/TicketClient.h"

namespace lunvex {
namespace {

const std::string ZoneNameSuffix =
    "+(%C3%A4%C2%B8%C2%AD%C3%A5%C2%9B%C2%BD%C3%A6%C2%A0%C2%87%C3%A5%C2%87%C2%86%C3%A6%C2%97%C2%"
    "B6%C3%A9%C2%97%C2%B4)";

TEST(MillisToDateText, WritesChinaStandardTimeWhateverTheMachineZone) {
    const char* zone = std::getenv("TZ");
    SCOPED_TRACE(zone == nullptr ? "TZ unset" : zone);
    struct Case {
        const char* millis;
        std::string expected;
    };
    const Case cases[] = {
        {"1515974400000", "Mon+Jan+15+2018+08%3A00%3A00+GMT%2B0800"},
        // Midnight in China is still the previous day in UTC and in New York.
        {"1515945600000", "Mon+Jan+15+2018+00%3A00%3A00+GMT%2B0800"},
        // The day is written without a leading zero.
        {"1515110400000", "Fri+Jan+5+2018+08%3A00%3A00+GMT%2B0800"},
        // New York keeps summer time in July.
        {"1531584000000", "Sun+Jul+15+2018+00%3A00%3A00+GMT%2B0800"},
        // The count is read as the script's parseInt reads it.
        {"1515974400000abc", "Mon+Jan+15+2018+08%3A00%3A00+GMT%2B0800"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TicketClient::MillisToDateText(c.millis), c.expected + ZoneNameSuffix)
            << c.millis;
    }
}

TEST(MillisToDateText, WallClockTimeTheLocalZoneSkipsGivesTheEmptyText) {
    // Havana moved its clocks from 00:00 to 01:00 on 2018-03-11: 00:30 China time of that day
    // cannot be written in local time, and a text an hour off would be wrong.
    const char* zone = std::getenv("TZ");
    if (zone == nullptr || std::string(zone) != "America/Havana") {
        GTEST_SKIP() << "only meaningful under TZ=America/Havana";
    }
    EXPECT_EQ(TicketClient::MillisToDateText("1520699400000"), "");
    EXPECT_EQ(TicketClient::MillisToDateText("1520703000000"),
              "Sun+Mar+11+2018+01%3A30%3A00+GMT%2B0800" + ZoneNameSuffix);
}

TEST(MillisToDateText, TextsThatAreNoTimeGiveTheEmptyText) {
    for (const char* millis : {"", "abc", "\"); throw 1; (\"", "99999999999999999999"}) {
        EXPECT_EQ(TicketClient::MillisToDateText(millis), "") << millis;
    }
}

// The queue-count step's text is made once per train date; the grab's query of a travel date
// makes it ahead, for the millisecond text the booking page gives for that day.
TEST(DateTextCache, KeepsTheSameTextsAndMakesThemAheadForATravelDate) {
    DateTextCache& cache = DateTextCache::Instance();
    using std::chrono::year;
    EXPECT_EQ(DateTextCache::ChinaMidnightMillis(year{2018} / 1 / 15), "1515945600000");
    EXPECT_EQ(DateTextCache::ChinaMidnightMillis(year{2018} / 7 / 15), "1531584000000");
    EXPECT_EQ(DateTextCache::ChinaMidnightMillis(year{2018} / 2 / 30), "");
    EXPECT_FALSE(cache.Kept("1531584000000"));
    cache.Prepare(year{2018} / 7 / 15);
    EXPECT_EQ(cache.Kept("1531584000000"), TicketClient::MillisToDateText("1531584000000"));
    for (const char* millis : {"1531584000000", "1515110400000", "abc"}) {
        EXPECT_EQ(cache.TextFor(millis), TicketClient::MillisToDateText(millis)) << millis;
        EXPECT_EQ(cache.TextFor(millis), TicketClient::MillisToDateText(millis)) << millis;
    }
}

TEST(TimestampText, IsTheUnixTimeInMilliseconds) {
    using namespace std::chrono;
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    const std::string stamp = TimestampText();
    const std::string seconds = TimestampText(true);
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    ASSERT_EQ(stamp.size(), 13u);
    EXPECT_GE(std::stoll(stamp), before.count());
    EXPECT_LE(std::stoll(stamp), after.count());
    ASSERT_EQ(seconds.size(), 10u);
    EXPECT_GE(std::stoll(seconds), before.count() / 1000);
    EXPECT_LE(std::stoll(seconds), after.count() / 1000);
}

TEST(TimestampText, PadsTheMillisecondsToThreeDigits) {
    struct Case {
        std::int64_t millis;
        bool secondsOnly;
        const char* expected;
    };
    for (const Case& c :
         {Case{1515974400007, false, "1515974400007"}, Case{1515974400007, true, "1515974400"},
          Case{1515974400045, false, "1515974400045"},
          Case{1515974400999, false, "1515974400999"}}) {
        EXPECT_EQ(TimestampTextAt(c.millis, c.secondsOnly), c.expected) << c.millis;
    }
}

}  // namespace
}  // namespace lunvex
