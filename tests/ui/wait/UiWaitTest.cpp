// Waiting on the UI thread: the work's result comes back, timers tick meanwhile, and a wait
// whose event loop is ended early (the application quitting) still waits for the work, whose
// data lives on the caller's stack.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <string>
#include <thread>

#include "ui/UiWait.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;

TEST(UiWait, ReturnsTheResultWhileTimersTick) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    const std::string result = RunWithoutFreezing([] {
        std::this_thread::sleep_for(200ms);
        return std::string("成功");
    });
    EXPECT_EQ(result, "成功");
    EXPECT_GE(ticks, 5);
}

TEST(UiWait, PauseLetsTimersTick) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    QElapsedTimer clock;
    clock.start();
    PauseWithoutFreezing(150);
    EXPECT_GE(clock.elapsed(), 145);
    EXPECT_GE(ticks, 5);
}

// Runs last: once the application has been told to quit, later local loops end at once.
TEST(UiWait, ZLoopEndedEarlyStillWaitsForTheWork) {
    QTimer::singleShot(30, [] { QCoreApplication::exit(0); });
    QElapsedTimer clock;
    clock.start();
    std::string touched;
    const std::string result = RunWithoutFreezing([&touched] {
        std::this_thread::sleep_for(300ms);
        touched = "written";
        return std::string("done");
    });
    EXPECT_GE(clock.elapsed(), 295);
    EXPECT_EQ(result, "done");
    EXPECT_EQ(touched, "written");
}

}  // namespace
}  // namespace lunvex
