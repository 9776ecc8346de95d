#pragma once
// When an exchange's request left and its reply began to arrive, and the reply's Date header.

#include <chrono>
#include <string>

namespace lunvex {

using WallClock = std::chrono::system_clock;

struct ReplyTiming {
    WallClock::time_point sentAt{};       // local clock
    WallClock::time_point firstByteAt{};  // local clock
    std::string date{};  // "Mon, 15 Jan 2018 00:00:00 GMT"; empty when there was none
};

}  // namespace lunvex
