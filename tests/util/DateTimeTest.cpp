/*
 * Checks a date kept as a count of days, first how calendar fields become that number and then how
 * the number becomes text. Two small integers choose the layout and the fields to show, while the
 * 12 or 24 hour clock comes from an override that outlasts the call setting it. Tests that depend
 * on the clock therefore set the override first and share a fixture that clears it. The
 * current-date and locale tests read the machine's own clock and environment.
 */
#include "util/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace lunvex {
namespace {

class FormatDateTimeTest : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so a clock forced by one test cannot leak into the next.
    void TearDown() override { SetHourClockOverride(std::nullopt); }
};

TEST(MakeDateTime, CountsDaysFromTheAutomationEpoch) {
    EXPECT_DOUBLE_EQ(MakeDateTime(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(MakeDateTime(1900, 1, 1), 2.0);
    // 2 for 1900-01-01, plus 116 years of 365 days, 28 leap days (1900 has none) and 4 days into
    // January: 42374.
    EXPECT_DOUBLE_EQ(MakeDateTime(2016, 1, 5), 42374.0);
    EXPECT_DOUBLE_EQ(MakeDateTime(2016, 1, 5, 18, 0, 0), 42374.75);
    // The whole part, -1, names the day and the size of the fraction, 0.25, gives 06:00. Plain
    // addition would give -0.75 instead.
    EXPECT_DOUBLE_EQ(MakeDateTime(1899, 12, 29, 6, 0, 0), -1.25);  // fraction counts forward
}

TEST_F(FormatDateTimeTest, EveryStyleAndPartOn24HourClock) {
    SetHourClockOverride(true);
    // Month, day and second have one digit, so a lost leading zero shows up.
    const DateTime t = MakeDateTime(2016, 1, 5, 10, 30, 7);
    const struct {
        // Style picks the separators; part picks the fields: 0 date and time, 1 date, 2 month and
        // day, 3 time, 4 hour and minute, 5 minute and second.
        int style, part;
        const char* expected;
    } cases[] = {
        {0, 0, "2016年01月05日 10时30分07秒"},
        {1, 0, "2016-01-05 10:30:07"},
        {2, 0, "2016/01/05 10/30/07"},
        {3, 0, "20160105103007"},
        {0, 1, "2016年01月05日"},
        {1, 1, "2016-01-05"},
        {2, 1, "2016/01/05"},
        {3, 1, "20160105"},
        {0, 2, "01月05日"},
        {1, 2, "01-05"},
        {2, 2, "01/05"},
        {3, 2, "0105"},
        {0, 3, "10时30分07秒"},
        {1, 3, "10:30:07"},
        {3, 3, "103007"},
        {0, 4, "10时30分"},
        {1, 4, "10:30"},
        {2, 4, "10/30"},
        {3, 4, "1030"},
        {0, 5, "30分07秒"},
        {1, 5, "30:07"},
        {3, 5, "3007"},
        {7, 1, "2016年01月05日"},  // an unknown style is style 0
        {-1, 3, "10时30分07秒"},
        {1, 9, "2016-01-05 10:30:07"},  // an unknown part shows date and time
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDateTime(t, c.style, c.part), c.expected)
            << "style " << c.style << " part " << c.part;
    }
}

TEST_F(FormatDateTimeTest, TwelveHourClockWritesHourWithoutMarker) {
    SetHourClockOverride(false);
    EXPECT_EQ(FormatDateTime(MakeDateTime(2016, 1, 5, 13, 5, 0), 1, 3), "01:05:00");
    // Hour 0 is written as 12, so midnight and noon look alike on this clock.
    EXPECT_EQ(FormatDateTime(MakeDateTime(2016, 1, 5, 0, 5, 0), 1, 4), "12:05");
    EXPECT_EQ(FormatDateTime(MakeDateTime(2016, 1, 5, 12, 0, 0), 1, 4), "12:00");
    SetHourClockOverride(true);
    EXPECT_EQ(FormatDateTime(MakeDateTime(2016, 1, 5, 13, 5, 0), 1, 3), "13:05:00");
    EXPECT_EQ(FormatDateTime(MakeDateTime(2016, 1, 5, 0, 5, 0), 1, 4), "00:05");
}

TEST_F(FormatDateTimeTest, MidnightAndRounding) {
    SetHourClockOverride(true);
    // Values round to the nearest second and carry into the date. For -1.9999999 the day is -1 and
    // the fraction is 86399.99 seconds, which rounds to a full day and moves forward to
    // 1899-12-30.
    const struct {
        DateTime value;
        const char* expected;
    } cases[] = {
        {MakeDateTime(2016, 1, 5), "2016-01-05 00:00:00"},
        {MakeDateTime(2016, 1, 5) + 0.999999, "2016-01-06 00:00:00"},  // 0.09 s before midnight
        {MakeDateTime(2016, 1, 5) + 86399.0 / 86400, "2016-01-05 23:59:59"},
        {MakeDateTime(2016, 1, 5, 10, 30, 1), "2016-01-05 10:30:01"},  // not truncated to :00
        {MakeDateTime(2016, 2, 29, 12), "2016-02-29 12:00:00"},
        {MakeDateTime(2015, 12, 31, 23, 59, 59), "2015-12-31 23:59:59"},
        {0.0, "1899-12-30 00:00:00"},
        {-1.25, "1899-12-29 06:00:00"},
        {-1.9999999, "1899-12-30 00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDateTime(c.value, 1, 0), c.expected) << c.value;
    }
}

TEST(FormatWithPatterns, ShortPatternsAndBadDatesGiveNothing) {
    const DateTime t = MakeDateTime(2016, 1, 5, 10, 30, 0);
    // A two-letter pattern adds nothing, but the other pattern is still written.
    EXPECT_EQ(FormatWithPatterns(t, "yy", "HH:mm"), "10:30");
    EXPECT_EQ(FormatWithPatterns(t, "yyyy", "mm"), "2016");
    EXPECT_EQ(FormatWithPatterns(t, "", ""), "");
    // The two results are joined with no separator, so the space must come from the date pattern.
    EXPECT_EQ(FormatWithPatterns(t, "dd.MM.yyyy ", "HH时"), "05.01.2016 10时");
    EXPECT_EQ(FormatWithPatterns(std::nan(""), "yyyy-MM-dd", ""), "");
    // 1e12 days is over two billion years, beyond the dates that can be formatted; the result is
    // empty, as for NaN.
    EXPECT_EQ(FormatWithPatterns(1e12, "yyyy-MM-dd", ""), "");
    EXPECT_EQ(FormatWithPatterns(-1e12, "yyyy-MM-dd", ""), "");
}

TEST_F(FormatDateTimeTest, OmittedDateTimeIsTheCurrentLocalDate) {
    SetHourClockOverride(true);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char expected[16];
    std::strftime(expected, sizeof expected, "%Y-%m-%d", &local);
    const std::string formatted = FormatDateTime(std::nullopt, 1, 1);
    if (formatted != expected) {  // the day may have turned between the two reads
        // The formatted date was taken between the two clock reads, so if it differs from the
        // earlier day it must match this later one.
        const std::time_t later = std::time(nullptr);
        localtime_r(&later, &local);
        std::strftime(expected, sizeof expected, "%Y-%m-%d", &local);
    }
    EXPECT_EQ(formatted, expected);
}

TEST(Is24HourClock, FollowsTheLocaleTimeFormat) {
    // The tests run with LC_ALL=C.UTF-8, whose time format is "HH:mm:ss".
    const char* locale = std::getenv("LC_ALL");
    // The null test comes first because building a std::string from a null pointer is undefined.
    if (locale == nullptr || std::string(locale) != "C.UTF-8")
        GTEST_SKIP() << "needs LC_ALL=C.UTF-8";
    EXPECT_TRUE(Is24HourClock());
}

}  // namespace
}  // namespace lunvex
