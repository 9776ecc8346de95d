// The service clock estimate: HTTP dates, the bounds each reply sets, the probing that closes
// them, and the text shown to the user.
#include <gtest/gtest.h>

#include <ctime>
#include <random>

#include "net/ClockOffsetEstimator.h"

namespace lunvex {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

TEST(HttpDateTest, ReadsFixdatesAndRefusesAnythingElse) {
    EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"),
              sys_days(1994y / November / 6) + 8h + 49min + 37s);
    EXPECT_EQ(ParseHttpDate("Thu, 29 Feb 2024 23:59:59 GMT"),
              sys_days(2024y / February / 29) + 23h + 59min + 59s);
    // In order: empty text, a zone other than GMT, the two obsolete HTTP date forms, a day that
    // February lacks, an unknown month, hour 24 and a trailing space.
    for (const char* bad : {"", "Sun, 06 Nov 1994 08:49:37 UTC", "Sunday, 06-Nov-94 08:49:37 GMT",
                            "Sun Nov  6 08:49:37 1994", "Sun, 31 Feb 2023 08:49:37 GMT",
                            "Sun, 06 Xyz 1994 08:49:37 GMT", "Sun, 06 Nov 1994 24:00:00 GMT",
                            "Sun, 06 Nov 1994 08:49:37 GMT "}) {
        EXPECT_FALSE(ParseHttpDate(bad)) << bad;
    }
}

TEST(ClockOffsetTextTest, SaysWhetherTheLocalClockIsAheadOrBehindAndHowSureTheEstimateIs) {
    struct Case {
        microseconds offset;
        microseconds uncertainty;
        const char* text;
    };
    // The offset is service time minus local time, so a negative one means the local clock is
    // ahead. It is rounded to tenths (3370 ms gives 3.4), while the uncertainty is rounded up so
    // that it is not understated: 25 ms gives 0.03 and 101 ms gives 0.2. Below 0.1 s it has two
    // decimals, and zero still shows as 0.01. An offset of 40 ms either way reads as agreement,
    // with the uncertainty kept.
    for (const Case& c : {
             Case{-800ms, 25ms, "本机比北京时间约快0.8秒（±0.03秒）"},
             Case{-800ms, 400ms, "本机比北京时间约快0.8秒（±0.4秒）"},
             Case{3370ms, 101ms, "本机比北京时间约慢3.4秒（±0.2秒）"},
             Case{-12049ms, 0us, "本机比北京时间约快12.0秒（±0.01秒）"},
             Case{40ms, 90ms, "本机与北京时间约一致（±0.09秒）"},
             Case{-40ms, 1500ms, "本机与北京时间约一致（±1.5秒）"},
         }) {
        EXPECT_EQ(ClockOffsetText({c.offset, c.uncertainty}), c.text) << c.offset.count();
    }
}

// A service whose clock is `offset` ahead of the local one and that writes its Date header
// `serviceDelay` after the request left; round trips of `roundTrip`.
struct FakeService {
    microseconds offset;
    microseconds roundTrip = 20ms;
    // Must lie between zero and `roundTrip`; otherwise the date would be written outside the
    // exchange and the true offset could fall outside the bounds.
    microseconds serviceDelay = 10ms;

    ReplyTiming Exchange(WallClock::time_point sentAt) const {
        const WallClock::time_point written = sentAt + serviceDelay;
        // The header carries whole seconds only, so up to a second is lost here. Sent at
        // 12:00:00.100 with an offset of 3.370 s, the date is written at service time 12:00:03.480
        // and reads 12:00:03.
        const auto serviceMoment = floor<seconds>(written + offset);
        return {sentAt, sentAt + roundTrip, HttpDateText(serviceMoment)};
    }

    static std::string HttpDateText(sys_seconds moment) {
        const std::time_t time = WallClock::to_time_t(moment);
        std::tm parts{};
        gmtime_r(&time, &parts);
        char text[64];
        // Day and month names follow the C locale; HTTP needs the English ones, which the default
        // "C" locale gives.
        std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
        return text;
    }
};

// A fixed start on a whole second: the argument sets the position within the second, and no test
// here depends on the real clock.
WallClock::time_point Moment(milliseconds sinceStart) {
    return WallClock::time_point(sys_days(2026y / December / 14) + 12h) + sinceStart;
}

TEST(ClockOffsetEstimatorTest, OneReplyBoundsTheOffsetToItsSecondAndItsRoundTrip) {
    ClockOffsetEstimator estimator;
    EXPECT_FALSE(estimator.Estimate());
    const FakeService service{.offset = 3370ms};
    estimator.AddSample(service.Exchange(Moment(100ms)));
    const std::optional<ClockOffset> estimate = estimator.Estimate();
    ASSERT_TRUE(estimate);
    EXPECT_LE(abs(estimate->offset - service.offset), estimate->uncertainty);
    // The date says 3 s past the start, so the service clock stood between 3 s and 4 s at some
    // moment from 0.100 to 0.120 s. The offset is therefore between 3 - 0.120 = 2.880 s and 4 -
    // 0.100 = 3.900 s: 1.020 s wide, half of which is 510 ms.
    EXPECT_EQ(estimate->uncertainty, (1s + service.roundTrip) / 2);
}

TEST(ClockOffsetEstimatorTest, RepliesTimedToTheSecondChangeCloseInWithinAFewSeconds) {
    // Ahead, behind, not a whole number of milliseconds, and one microsecond short of three
    // seconds behind.
    for (const microseconds offset :
         {microseconds(3370ms), microseconds(-800ms), 123456us, microseconds(-2999999)}) {
        const FakeService service{.offset = offset};
        ClockOffsetEstimator estimator;
        WallClock::time_point now = Moment(0ms);
        estimator.AddSample(service.Exchange(now));
        for (int probe = 0; probe < 8; ++probe) {
            const std::optional<WallClock::time_point> at = estimator.NextProbeAt(now, 150ms);
            ASSERT_TRUE(at);
            ASSERT_GE(*at, now + 150ms - 1ms);
            // A service second changes within any one second, so a probe aimed at a change need
            // not wait longer than that after the minimum gap. The extra millisecond on both sides
            // is tolerance.
            ASSERT_LE(*at, now + 150ms + 1s + 1ms);
            estimator.AddSample(service.Exchange(*at));
            now = *at + service.roundTrip;
        }
        const std::optional<ClockOffset> estimate = estimator.Estimate();
        ASSERT_TRUE(estimate);
        EXPECT_LE(abs(estimate->offset - offset), estimate->uncertainty) << offset.count();
        // With the date written 10 ms after sending and 10 ms before arrival, bounds of this kind
        // can't get closer than 10 ms on either side of the truth; the limit allows twice that.
        EXPECT_LE(estimate->uncertainty, 20ms) << offset.count();
        EXPECT_LE(now - Moment(0ms), 10s);
    }
}

TEST(ClockOffsetEstimatorTest, RepliesAtRandomMomentsNeverLeaveTheTruthOutside) {
    // The fixed seed makes a failure repeatable with the same standard library. The smallest gap,
    // 50 ms, exceeds the 35 ms round trip, so exchanges don't overlap.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gap(50, 1500);
    const FakeService service{.offset = -1234567us, .roundTrip = 35ms, .serviceDelay = 17ms};
    ClockOffsetEstimator estimator;
    WallClock::time_point now = Moment(0ms);
    for (int reply = 0; reply < 200; ++reply) {
        estimator.AddSample(service.Exchange(now));
        const ClockOffset estimate = *estimator.Estimate();
        ASSERT_LE(abs(estimate.offset - service.offset), estimate.uncertainty) << reply;
        now += milliseconds(gap(random));
    }
    EXPECT_LE(estimator.Estimate()->uncertainty, 40ms);
}

TEST(ClockOffsetEstimatorTest, AReplyAgainstTheBoundsStartsThemAfreshAndBadRepliesAreIgnored) {
    ClockOffsetEstimator estimator;
    estimator.AddSample(FakeService{.offset = 2s}.Exchange(Moment(0ms)));
    ReplyTiming noDate = FakeService{.offset = 9s}.Exchange(Moment(500ms));
    noDate.date.clear();
    estimator.AddSample(noDate);
    ReplyTiming backwards = FakeService{.offset = 9s}.Exchange(Moment(500ms));
    std::swap(backwards.sentAt, backwards.firstByteAt);
    estimator.AddSample(backwards);
    // The first reply alone gives bounds of 1.98 s to 3.00 s, whose middle is 0.49 s from the
    // truth. Had either bad reply been taken in, the estimate would have moved towards 9 s.
    EXPECT_LE(abs(estimator.Estimate()->offset - 2s), 600ms);

    // The local clock was set back by 5 s meanwhile: the old bounds no longer hold.
    estimator.AddSample(FakeService{.offset = 7s}.Exchange(Moment(1000ms)));
    // This reply allows 6.98 s to 8.00 s, which has nothing in common with the earlier bounds.
    // Only a fresh start from it can bring the estimate near 7 s.
    EXPECT_LE(abs(estimator.Estimate()->offset - 7s), 600ms);
}

}  // namespace
}  // namespace lunvex
