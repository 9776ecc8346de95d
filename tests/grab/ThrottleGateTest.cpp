// The shared pause of throttled querying: when it starts, grows and shrinks back; that one probe
// goes after each pause and the others resume only after its clean reply, spread over one
// interval; that waiting on it ends with a stop. Times are given, never waited for.
#include "grab/ThrottleGate.h"

#include "grab/RowState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace lunvex {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Kind = ThrottleGate::Turn::Kind;
using Ticket = ThrottleGate::Ticket;

const ThrottleGate::Clock::time_point kStart{};

ThrottleGate::Settings Exact(milliseconds first, milliseconds longest) {
    return {.firstPause = first, .longestPause = longest, .jitterPercent = 0, .seed = 7};
}

TEST(ThrottleGate, PauseGrowsWhileThrottledAndShrinksAfterCleanRounds) {
    ThrottleGate gate(Exact(seconds(10), seconds(40)));
    enum class Reply { Throttled, Clean };
    struct Case {
        milliseconds sent;
        milliseconds at;
        Reply reply;
        bool probe;
        long startedPauseMs;  // the pause this reply started; 0: none
    };
    const std::vector<Case> cases = {
        {milliseconds(0), milliseconds(0), Reply::Clean, false, 0},
        {milliseconds(50), milliseconds(100), Reply::Throttled, false, 10000},  // until 10.1 s
        {milliseconds(60), milliseconds(200), Reply::Throttled, false, 0},      // under way before
        {milliseconds(70), milliseconds(300), Reply::Clean, false, 0},  // nor does it shrink
        {milliseconds(10100), milliseconds(10200), Reply::Throttled, true, 20000},  // the probe
        {milliseconds(30200), milliseconds(30300), Reply::Throttled, true, 40000},
        {milliseconds(70300), milliseconds(70400), Reply::Throttled, true, 40000},  // the longest
        {milliseconds(110400), milliseconds(110500), Reply::Clean, true, 0},   // opens; next 40
        {milliseconds(115000), milliseconds(115100), Reply::Clean, false, 0},  // a round not yet
        {milliseconds(120500), milliseconds(120600), Reply::Clean, false, 0},  // 10 s clean: 20
        {milliseconds(120700), milliseconds(120800), Reply::Throttled, false, 20000},
        {milliseconds(140800), milliseconds(140900), Reply::Clean, true, 0},   // next 40
        {milliseconds(150900), milliseconds(151000), Reply::Clean, false, 0},  // 20
        {milliseconds(161000), milliseconds(161100), Reply::Clean, false, 0},  // 10
        {milliseconds(171100), milliseconds(171200), Reply::Clean, false, 0},  // never below
        {milliseconds(171300), milliseconds(171400), Reply::Throttled, false, 10000},
    };
    int pauses = 0;
    for (const Case& c : cases) {
        const Ticket ticket{c.probe, kStart + c.sent};
        const auto now = kStart + c.at;
        if (c.reply == Reply::Clean) {
            gate.ReportClean(ticket, now);
            continue;
        }
        const std::optional<ThrottleGate::Pause> pause = gate.ReportThrottled(ticket, now);
        ASSERT_EQ(pause.has_value(), c.startedPauseMs != 0) << c.at.count();
        if (pause) {
            EXPECT_EQ(pause->number, ++pauses);
            EXPECT_EQ(pause->length, milliseconds(c.startedPauseMs)) << c.at.count();
            EXPECT_EQ(pause->until, now + pause->length);
            EXPECT_EQ(gate.Running(now + pause->length - milliseconds(1))->number, pauses);
            EXPECT_FALSE(gate.Running(now + pause->length));
        }
    }
}

TEST(ThrottleGate, OneProbeGoesAfterEachPauseAndTheOthersFollowItsCleanReplySpreadOut) {
    ThrottleGate gate(Exact(seconds(1), seconds(60)));
    const milliseconds interval(200);
    std::vector<ThrottleGate::Place> places(6);
    auto now = kStart + seconds(5);
    for (auto& place : places) {
        ASSERT_EQ(gate.Admit(now, interval, place).kind, Kind::kQuery);
    }
    ASSERT_TRUE(gate.ReportThrottled({false, now}, now));
    // During the pause everyone waits until its end, and is told of the pause once.
    for (auto& place : places) {
        const ThrottleGate::Turn turn = gate.Admit(now, interval, place);
        EXPECT_EQ(turn.kind, Kind::kWait);
        EXPECT_EQ(turn.askAgainAt, now + seconds(1));
        ASSERT_TRUE(turn.untoldPause);
        EXPECT_EQ(turn.untoldPause->number, 1);
        EXPECT_FALSE(gate.Admit(now, interval, place).untoldPause);
    }
    // Three pauses, each ended by one probe that is throttled again.
    milliseconds pause(1000);
    for (int round = 0; round < 3; ++round) {
        now += pause;
        int probes = 0;
        for (auto& place : places) {
            const ThrottleGate::Turn turn = gate.Admit(now, interval, place);
            probes += turn.kind == Kind::kProbe ? 1 : 0;
            if (turn.kind == Kind::kWait) {
                EXPECT_FALSE(turn.askAgainAt);  // until the probe is answered
            }
        }
        ASSERT_EQ(probes, 1) << round;
        now += milliseconds(50);
        const auto next = gate.ReportThrottled({true, now - milliseconds(50)}, now);
        ASSERT_TRUE(next) << round;
        pause *= 2;
        EXPECT_EQ(next->length, pause);
        EXPECT_EQ(next->number, round + 2);
    }
    // The next probe is answered cleanly: the others resume within one interval, not at once.
    now += pause;
    ThrottleGate::Place* probe = nullptr;
    for (auto& place : places) {
        if (gate.Admit(now, interval, place).kind == Kind::kProbe) {
            probe = &place;
        }
    }
    ASSERT_NE(probe, nullptr);
    gate.ReportClean({true, now}, now + milliseconds(40));
    now += milliseconds(40);
    EXPECT_EQ(gate.Admit(now, interval, *probe).kind, Kind::kQuery);
    std::vector<ThrottleGate::Clock::time_point> resumes;
    for (auto& place : places) {
        if (&place == probe) {
            continue;
        }
        const ThrottleGate::Turn turn = gate.Admit(now, interval, place);
        if (turn.kind == Kind::kWait) {
            ASSERT_TRUE(turn.askAgainAt);
            EXPECT_LT(*turn.askAgainAt, now + interval);
            resumes.push_back(*turn.askAgainAt);
            EXPECT_EQ(gate.Admit(*turn.askAgainAt, interval, place).kind, Kind::kQuery);
        } else {
            EXPECT_EQ(turn.kind, Kind::kQuery);
            resumes.push_back(now);
        }
    }
    std::sort(resumes.begin(), resumes.end());
    EXPECT_GT(resumes.back(), resumes.front());  // spread, not all at once
}

TEST(ThrottleGate, AProbeWithoutAnAnswerLetsAnotherProbe) {
    ThrottleGate gate(Exact(seconds(1), seconds(60)));
    std::vector<ThrottleGate::Place> places(2);
    ASSERT_TRUE(gate.ReportThrottled({false, kStart}, kStart));
    const auto after = kStart + seconds(1);
    ASSERT_EQ(gate.Admit(after, milliseconds(200), places[0]).kind, Kind::kProbe);
    ASSERT_EQ(gate.Admit(after, milliseconds(200), places[1]).kind, Kind::kWait);
    gate.ReportUnanswered({true, after});
    EXPECT_EQ(gate.Admit(after, milliseconds(200), places[1]).kind, Kind::kProbe);
}

TEST(ThrottleGate, WithoutProbingEveryoneResumesAtThePausesEnd) {
    ThrottleGate::Settings settings = Exact(seconds(1), seconds(60));
    settings.probeFirst = false;
    ThrottleGate gate(settings);
    std::vector<ThrottleGate::Place> places(3);
    ASSERT_TRUE(gate.ReportThrottled({false, kStart}, kStart));
    for (auto& place : places) {
        EXPECT_EQ(gate.Admit(kStart + seconds(1), milliseconds(200), place).kind, Kind::kQuery);
    }
}

TEST(ThrottleGate, PausesAreJitteredUpwardsOnly) {
    ThrottleGate gate({.firstPause = seconds(10), .longestPause = seconds(80), .seed = 3});
    auto now = kStart;
    std::vector<long> lengths;
    for (milliseconds nominal : {seconds(10), seconds(20), seconds(40), seconds(80), seconds(80)}) {
        const auto pause = gate.ReportThrottled({true, now}, now);
        ASSERT_TRUE(pause);
        EXPECT_GE(pause->length, nominal);
        EXPECT_LE(pause->length, nominal + nominal / 10);
        lengths.push_back(pause->length.count());
        now = pause->until;
    }
    std::sort(lengths.begin(), lengths.end());
    EXPECT_NE(lengths[3], lengths[4]);  // the two longest pauses differ
}

TEST(ThrottleGate, OffWithAZeroPause) {
    ThrottleGate gate(Exact(milliseconds(0), seconds(40)));
    const ThrottleGate::Clock::time_point now = ThrottleGate::Clock::now();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(gate.ReportThrottled({false, now}, now));
    }
    EXPECT_FALSE(gate.Running(now));
    std::stop_source stop;
    ThrottleGate::Place place;
    EXPECT_TRUE(gate.WaitForTurn(stop.get_token(), milliseconds(200), place, {}));
}

TEST(ThrottleGate, WaitingEndsWithTheStop) {
    ThrottleGate gate(Exact(std::chrono::hours(1), std::chrono::hours(1)));
    const auto now = ThrottleGate::Clock::now();
    ASSERT_TRUE(gate.ReportThrottled({false, now}, now));
    std::stop_source stop;
    stop.request_stop();
    ThrottleGate::Place place;
    EXPECT_FALSE(gate.WaitForTurn(stop.get_token(), milliseconds(200), place, {}));
}

TEST(ThrottleGate, CountdownText) {
    EXPECT_EQ(ThrottleCountdownText(milliseconds(59001)), "查询过于频繁，60秒后继续");
    EXPECT_EQ(ThrottleCountdownText(seconds(60)), "查询过于频繁，60秒后继续");
    EXPECT_EQ(ThrottleCountdownText(milliseconds(1)), "查询过于频繁，1秒后继续");
    EXPECT_EQ(ThrottleCountdownText(milliseconds(0)), "查询过于频繁，试查中");
}

}  // namespace
}  // namespace lunvex
