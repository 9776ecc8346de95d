// Pacing as the user sets it: the spread of the query pauses, changes reaching running workers,
// the order back-off, and the settings file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "GrabRows.h"
#include "RecordingObserver.h"
#include "ScriptedGrabService.h"
#include "grab/GrabEngine.h"
#include "grab/GrabListModel.h"
#include "grab/GrabSettingsFile.h"
#include "grab/LivePacing.h"
#include "grab/OrderBackoff.h"

namespace lunvex {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

TEST(LivePacingTest, PausesStayWithinTheSpreadAndVary) {
    struct Case {
        milliseconds pause;
        int spread;
    };
    for (const Case& c : {Case{200ms, 0}, Case{200ms, 30}, Case{1000ms, 100}, Case{7ms, 50}}) {
        LivePacing pacing({.queryPause = c.pause, .spreadPercent = c.spread});
        const milliseconds reach = c.pause * c.spread / 100;
        std::set<long long> seen;
        for (int i = 0; i < 200; ++i) {
            const milliseconds pause = pacing.NextQueryPause();
            ASSERT_GE(pause, c.pause - reach) << c.pause.count() << " " << c.spread;
            ASSERT_LE(pause, c.pause + reach) << c.pause.count() << " " << c.spread;
            seen.insert(pause.count());
        }
        EXPECT_EQ(seen.size() == 1, c.spread == 0) << c.pause.count() << " " << c.spread;
    }
}

TEST(LivePacingTest, SettingsAreKeptWithinTheirRanges) {
    LivePacing pacing;
    EXPECT_EQ(pacing.Get(), PacingSettings{});
    pacing.Set({.queryPause = -5ms, .spreadPercent = 250, .failedQueryPause = 24h});
    EXPECT_EQ(pacing.Get(), (PacingSettings{0ms, 100, 10min}));
    EXPECT_EQ(pacing.NextQueryPause(), 0ms);
    EXPECT_EQ(pacing.FailedQueryPause(), 10min);
}

TEST(OrderBackoffTest, WaitsDoubleToTheLongestAndStartAgainAfterAReset) {
    OrderBackoff backoff(1s, 30s);
    const OrderBackoff::Clock::time_point t0{};
    std::vector<long long> waits;
    OrderBackoff::Clock::time_point now = t0;
    for (int failure = 0; failure < 7; ++failure) {
        ASSERT_FALSE(backoff.IsWaiting("G101", "O", now));
        const milliseconds wait = backoff.RecordFailure("G101", "O", now);
        waits.push_back(duration_cast<seconds>(wait).count());
        EXPECT_TRUE(backoff.IsWaiting("G101", "O", now + wait - 1ms));
        EXPECT_FALSE(backoff.IsWaiting("G101", "M", now));  // another class
        EXPECT_FALSE(backoff.IsWaiting("D5", "O", now));    // another train
        now += wait;
    }
    EXPECT_EQ(waits, (std::vector<long long>{1, 2, 4, 8, 16, 30, 30}));
    backoff.RecordFailure("G101", "O", now);
    backoff.Reset("G101", "O");
    EXPECT_FALSE(backoff.IsWaiting("G101", "O", now));
    EXPECT_EQ(backoff.RecordFailure("G101", "O", now), 1s);
}

// Records when each query of the scripted service came.
class TimedQueryService : public testing::ScriptedGrabService {
public:
    ServiceResult<std::vector<TrainRecord>> QueryTrainsForGrab(const TrainQuery& query) override {
        {
            std::lock_guard lock(mutex_);
            times_.push_back(steady_clock::now());
        }
        return ScriptedGrabService::QueryTrainsForGrab(query);
    }
    std::vector<milliseconds> Gaps() const {
        std::lock_guard lock(mutex_);
        std::vector<milliseconds> gaps;
        for (std::size_t i = 1; i < times_.size(); ++i) {
            gaps.push_back(duration_cast<milliseconds>(times_[i] - times_[i - 1]));
        }
        return gaps;
    }

private:
    mutable std::mutex mutex_;
    std::vector<steady_clock::time_point> times_;
};

class EnginePacingTest : public ::testing::Test {
protected:
    EnginePacingTest() {
        list.AppendRow(testing::MakeRow({}));  // 二等座, sold out: the worker only queries
        engine = std::make_unique<GrabEngine>(list, service, observer);
    }
    ~EnginePacingTest() override { engine.reset(); }

    GrabListModel list;
    TimedQueryService service;
    testing::RecordingObserver observer;
    std::unique_ptr<GrabEngine> engine;
};

// The pauses of a running worker over 200 queries: never shorter than the set range allows, and
// drawn from the range rather than the set pause alone. How they spread over the range is the
// pacing's own test above; here a loaded machine may lengthen any pause, never shorten one.
TEST_F(EnginePacingTest, TwoHundredQueryPausesStayInTheSetRangeAndVary) {
    engine->Pacing().Set({.queryPause = 20ms, .spreadPercent = 50});
    engine->StartGrabbing();
    ASSERT_TRUE(service.WaitForCount("QueryTrainsForGrab", 201, 60000));
    engine->StopGrabbing();
    std::vector<milliseconds> gaps = service.Gaps();
    gaps.resize(200);
    const auto [shortest, longest] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_GE(*shortest, 10ms);
    EXPECT_LT(*shortest, 20ms);   // a pause from the range's lower half was used
    EXPECT_LT(*longest, 1000ms);  // the query pause, not the failed-query pause
}

// After a change of pace, the worker finishes at most the one pause of the old pace it is in;
// three queries then take at least two pauses of the new one.
TEST_F(EnginePacingTest, ANewPaceReachesARunningWorkerAtItsNextPause) {
    engine->Pacing().Set({.queryPause = 10ms});
    engine->StartGrabbing();
    ASSERT_TRUE(service.WaitForCount("QueryTrainsForGrab", 5));
    engine->Pacing().Set({.queryPause = 400ms});
    const auto changedAt = steady_clock::now();
    const int before = service.CountOf("QueryTrainsForGrab");
    ASSERT_TRUE(service.WaitForCount("QueryTrainsForGrab", before + 3, 30000));
    EXPECT_GE(steady_clock::now() - changedAt, 800ms);
}

class GrabSettingsFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string Folder(const char* name) const { return dir.filePath(name).toStdString(); }
};

TEST_F(GrabSettingsFileTest, SettingsSurviveARestartAndTheDemoKeepsItsOwnFolder) {
    EXPECT_EQ(LoadGrabSettings(Folder("none")), GrabSettings{});  // no file yet: defaults
    const GrabSettings set{
        .pacing = {.queryPause = 350ms, .spreadPercent = 40, .failedQueryPause = 8000ms},
        .timedStartTime = "14:30:05"};
    ASSERT_EQ(SaveGrabSettings(Folder("profile/lunvex"), set), "");
    EXPECT_EQ(LoadGrabSettings(Folder("profile/lunvex")), set);

    ASSERT_TRUE(qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8()));
    const std::string real = ProfileFolder(false);
    const std::string demo = ProfileFolder(true);
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(QString::fromStdString(real).startsWith(dir.filePath("config")));
    EXPECT_TRUE(QString::fromStdString(demo).startsWith(dir.filePath("config")));
    EXPECT_NE(real, demo);
    EXPECT_FALSE(QString::fromStdString(demo).startsWith(QString::fromStdString(real) + "/"));
}

TEST_F(GrabSettingsFileTest, AnUnreadableOrOutOfRangeFileGivesDefaultsOrClampedValues) {
    struct Case {
        const char* text;
        GrabSettings expected;
    };
    const Case cases[] = {
        {"not json at all", {}},
        {R"({"queryPauseMs":"fast","timedStartTime":"25:00:00"})", {}},
        {R"({"queryPauseMs":-1,"spreadPercent":900,"failedQueryPauseMs":99999999})",
         {.pacing = {100ms, 100, 10min}}},
        // Paces faster than their floors, saved before there were floors, are raised to them.
        {R"({"queryPauseMs":10,"spreadPercent":20,"failedQueryPauseMs":0})",
         {.pacing = {100ms, 20, 1000ms}}},
        {R"({"queryPauseMs":99,"failedQueryPauseMs":999})", {.pacing = {100ms, 0, 1000ms}}},
        {R"({"queryPauseMs":100,"failedQueryPauseMs":1000})", {.pacing = {100ms, 0, 1000ms}}},
        {R"({"spreadPercent":15,"timedStartTime":"09:59:59"})",
         {.pacing = {.spreadPercent = 15}, .timedStartTime = "09:59:59"}},
    };
    for (const Case& c : cases) {
        QDir().mkpath(dir.path());
        QFile file(dir.filePath("grab-settings.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        EXPECT_EQ(LoadGrabSettings(dir.path().toStdString()), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace lunvex
