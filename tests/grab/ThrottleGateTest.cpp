// The shared pause of throttled querying: when it starts, grows, shrinks back, and that waiting
// on it ends with a stop.
#include "grab/ThrottleGate.h"

#include "grab/RowState.h"

#include <gtest/gtest.h>

#include <vector>

namespace lunvex {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(ThrottleGate, PauseGrowsWhileThrottledAndShrinksAfterCleanReplies) {
    ThrottleGate gate(seconds(10), seconds(40));
    const ThrottleGate::Clock::time_point start{};
    enum class Reply { Throttled, Clean };
    struct Case {
        milliseconds at;
        Reply reply;
        long startedPauseMs;  // the pause this reply started; 0: none
    };
    const std::vector<Case> cases = {
        {milliseconds(0), Reply::Clean, 0},
        {milliseconds(100), Reply::Throttled, 10000},    // the first pause, until 10.1 s
        {milliseconds(200), Reply::Throttled, 0},        // under way before the pause: no change
        {milliseconds(300), Reply::Clean, 0},            // nor does a clean one shrink it
        {milliseconds(10100), Reply::Throttled, 20000},  // right after it: twice as long
        {milliseconds(30100), Reply::Throttled, 40000},  // again, up to the longest
        {milliseconds(70100), Reply::Throttled, 40000},  // stays at the longest
        {milliseconds(110100), Reply::Clean, 0},         // 40 -> 20
        {milliseconds(110200), Reply::Throttled, 20000},
        {milliseconds(130200), Reply::Clean, 0},  // 40 -> 20
        {milliseconds(130300), Reply::Clean, 0},  // 20 -> 10
        {milliseconds(130400), Reply::Clean, 0},  // never below the first
        {milliseconds(130500), Reply::Throttled, 10000},
    };
    int pauses = 0;
    for (const Case& c : cases) {
        const auto now = start + c.at;
        if (c.reply == Reply::Clean) {
            gate.ReportClean(now);
            continue;
        }
        const std::optional<ThrottleGate::Pause> pause = gate.ReportThrottled(now);
        ASSERT_EQ(pause.has_value(), c.startedPauseMs != 0) << c.at.count();
        if (pause) {
            EXPECT_EQ(pause->number, ++pauses);
            EXPECT_EQ(pause->length, milliseconds(c.startedPauseMs)) << c.at.count();
            EXPECT_EQ(pause->until, now + pause->length);
            EXPECT_EQ(gate.Running(now + pause->length - milliseconds(1))->number, pauses);
            EXPECT_FALSE(gate.Running(now + pause->length));
        }
    }
    EXPECT_EQ((ThrottleGate::Pause{1, milliseconds(59001), {}}.Seconds()), 60);
    EXPECT_EQ((ThrottleGate::Pause{1, seconds(60), {}}.Seconds()), 60);
    EXPECT_EQ(ThrottlePauseText(60), "查询过于频繁，60秒后继续");
}

TEST(ThrottleGate, OffWithAZeroPause) {
    ThrottleGate gate(milliseconds(0), seconds(40));
    const ThrottleGate::Clock::time_point now = ThrottleGate::Clock::now();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(gate.ReportThrottled(now));
    }
    EXPECT_FALSE(gate.Running(now));
    std::stop_source stop;
    EXPECT_TRUE(gate.WaitWhilePaused(stop.get_token()));
}

TEST(ThrottleGate, WaitingEndsWithTheStop) {
    ThrottleGate gate(std::chrono::hours(1), std::chrono::hours(1));
    ASSERT_TRUE(gate.ReportThrottled(ThrottleGate::Clock::now()));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(gate.WaitWhilePaused(stop.get_token()));
}

}  // namespace
}  // namespace lunvex
