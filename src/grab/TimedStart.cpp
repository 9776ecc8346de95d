#include "grab/TimedStart.h"

#include <algorithm>
#include <utility>

#include "grab/StopAwareSleep.h"

namespace lunvex {

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr microseconds kGoodEnough = 10ms;   // no more samples once the estimate is this close
constexpr int kMostSamples = 12;             // per arming
constexpr milliseconds kSampleLead = 150ms;  // a timed sample is planned at least this far ahead
constexpr milliseconds kSampleMargin = 1s;   // and ends this long before the start
constexpr milliseconds kFailedSamplePause = 500ms;
constexpr milliseconds kLongestNap = 1s;  // the estimate is read again this often

milliseconds Until(WallClock::time_point moment) {
    return std::max(ceil<milliseconds>(moment - WallClock::now()), 0ms);
}

}  // namespace

TimedStart::TimedStart(ClockOffsetEstimator& serviceClock, std::function<void()> sampleServiceClock)
    : serviceClock_(serviceClock), sampleServiceClock_(std::move(sampleServiceClock)) {}

TimedStart::~TimedStart() {
    Cancel();
}

void TimedStart::Arm(WallClock::time_point serviceTime, std::function<void()> start) {
    std::lock_guard lock(threadMutex_);
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    armed_ = true;
    thread_ = std::jthread([this, serviceTime, start = std::move(start)](std::stop_token stop) {
        Run(stop, serviceTime, start);
    });
}

void TimedStart::Cancel() {
    std::lock_guard lock(threadMutex_);
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    armed_ = false;
}

void TimedStart::Run(const std::stop_token& stop, WallClock::time_point serviceTime,
                     const std::function<void()>& start) {
    samples_ = 0;
    for (;;) {
        if (stop.stop_requested()) {
            return;
        }
        const std::optional<ClockOffset> estimate = serviceClock_.Estimate();
        // The lowest offset the replies allow: never early, late by at most the uncertainty.
        const WallClock::time_point startAt =
            serviceTime - (estimate ? estimate->offset - estimate->uncertainty : microseconds(0));
        if (WallClock::now() >= startAt) {
            break;
        }
        if (RefineEstimate(stop, startAt)) {
            continue;
        }
        if (!SleepUnlessStopped(std::min(Until(startAt), kLongestNap), stop)) {
            return;
        }
    }
    armed_ = false;
    start();
}

// Takes one more sample of the service's clock when the estimate can still get better and there
// is time for it; false when it took none.
bool TimedStart::RefineEstimate(const std::stop_token& stop, WallClock::time_point startAt) {
    const std::optional<ClockOffset> estimate = serviceClock_.Estimate();
    if (samples_ >= kMostSamples || (estimate && estimate->uncertainty <= kGoodEnough)) {
        return false;
    }
    const WallClock::time_point now = WallClock::now();
    const std::optional<WallClock::time_point> sampleAt =
        estimate ? serviceClock_.NextProbeAt(now, kSampleLead) : now;
    if (!sampleAt || *sampleAt + kSampleMargin > startAt) {
        return false;
    }
    if (!SleepUnlessStopped(Until(*sampleAt), stop)) {
        return true;  // the loop above sees the stop
    }
    ++samples_;
    sampleServiceClock_();
    if (!serviceClock_.Estimate()) {
        SleepUnlessStopped(kFailedSamplePause, stop);
    }
    return true;
}

}  // namespace lunvex
