#pragma once
// How far the service's clock runs off the local clock, estimated from the Date headers of the
// service's replies. A Date header names the whole second in which the service wrote the reply,
// and the reply was written between the moment the request was sent and the moment the first
// byte of the reply came back; each reply so bounds the offset from both sides, and the bounds
// of all replies together close in on it. Replies that straddle the moment the service's second
// changes close the bounds fastest: NextProbeAt says when to send one. Thread-safe.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "net/ReplyTiming.h"

namespace lunvex {

// The service's clock minus the local clock, and how far off the estimate may be either way.
struct ClockOffset {
    std::chrono::microseconds offset{0};
    std::chrono::microseconds uncertainty{0};
};

// An HTTP date (IMF-fixdate, as servers send it) as a moment; nothing when it is not one.
std::optional<std::chrono::sys_seconds> ParseHttpDate(std::string_view text);

// The local clock against the service's (Beijing time), to a tenth of a second, with how far off
// the estimate may be: "本机比北京时间约快0.8秒（±0.03秒）", "本机比北京时间约慢1.2秒（±0.4秒）",
// "本机与北京时间约一致（±0.05秒）".
std::string ClockOffsetText(const ClockOffset& offset);

class ClockOffsetEstimator {
public:
    // A reply without a readable Date header, or with times out of order, is ignored. A reply
    // that contradicts the bounds so far (the local clock was set meanwhile) starts them afresh.
    void AddSample(const ReplyTiming& timing);

    // Nothing before the first sample.
    std::optional<ClockOffset> Estimate() const;

    // The local moment to send a request whose reply is likely to be written just as the
    // service's second changes, at least `lead` after `now`; nothing before the first sample.
    std::optional<WallClock::time_point> NextProbeAt(WallClock::time_point now,
                                                     std::chrono::milliseconds lead) const;

    void Clear();

private:
    mutable std::mutex mutex_;  // guards everything below
    bool known_ = false;
    std::chrono::microseconds lower_{0};  // the offset is above this
    std::chrono::microseconds upper_{0};  // and below this
    std::chrono::microseconds lastRoundTrip_{0};
};

}  // namespace lunvex
