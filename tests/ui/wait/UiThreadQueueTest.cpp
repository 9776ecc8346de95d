// Handing work to the UI thread: updates posted from several threads all arrive, each thread's in
// its order, on the UI thread; work run off the UI thread delivers its result there; a queue
// that goes while work runs waits for it and delivers nothing more.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "ui/UiThreadQueue.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;

template <typename Done>
bool ProcessEventsUntil(Done done) {
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

TEST(UiThreadQueue, PostsFromManyThreadsArriveInTheirOrderOnTheUiThread) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 500;
    UiThreadQueue queue;
    std::map<int, std::vector<int>> arrived;  // UI thread only
    bool offUiThread = false;
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPosts; ++i) {
                    queue.Post([&, t, i] {
                        offUiThread |= QThread::currentThread() != queue.thread();
                        arrived[t].push_back(i);
                    });
                }
            });
        }
    }
    // A post made on the UI thread runs at once, after everything still waiting.
    queue.Post([&] { arrived[kThreads].push_back(0); });
    ASSERT_EQ(arrived.size(), static_cast<size_t>(kThreads + 1));
    EXPECT_FALSE(offUiThread);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(arrived[t].size(), static_cast<size_t>(kPosts)) << t;
        for (int i = 0; i < kPosts; ++i) {
            ASSERT_EQ(arrived[t][i], i) << t;
        }
    }
}

TEST(UiThreadQueue, RunDeliversTheResultOnTheUiThreadInTheOrderWorkFinishes) {
    UiThreadQueue queue;
    std::vector<int> delivered;
    std::atomic<bool> releaseFirst{false};
    queue.Run(
        [&] {
            while (!releaseFirst) {
                std::this_thread::sleep_for(1ms);
            }
            return 1;
        },
        [&](int value) { delivered.push_back(value); });
    queue.Run([] { return 2; }, [&](int value) { delivered.push_back(value); });
    ASSERT_TRUE(ProcessEventsUntil([&] { return delivered.size() == 1; }));
    EXPECT_EQ(queue.RunningCount(), 1);
    releaseFirst = true;
    ASSERT_TRUE(ProcessEventsUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(delivered, (std::vector<int>{2, 1}));
    EXPECT_EQ(queue.RunningCount(), 0);
}

// Work counts as running until its result is delivered, however the threads are scheduled: a
// finished work whose delivery still waits in the queue is running; a delivery sees it counted
// no more.
TEST(UiThreadQueue, RunningCountHoldsWorkUntilItsResultIsDelivered) {
    UiThreadQueue queue;
    std::atomic<bool> workDone{false};
    int countSeenByDelivery = -1;
    queue.Run([&] { workDone = true; }, [&] { countSeenByDelivery = queue.RunningCount(); });
    EXPECT_EQ(queue.RunningCount(), 1);
    while (!workDone) {
        std::this_thread::yield();
    }
    EXPECT_EQ(queue.RunningCount(), 1);  // no event processed yet: nothing delivered
    ASSERT_TRUE(ProcessEventsUntil([&] { return countSeenByDelivery != -1; }));
    EXPECT_EQ(countSeenByDelivery, 0);
    EXPECT_EQ(queue.RunningCount(), 0);
}

TEST(UiThreadQueue, GoingWhileWorkRunsWaitsForItAndDeliversNothing) {
    std::atomic<bool> workEnded{false};
    bool delivered = false;
    {
        UiThreadQueue queue;
        queue.Run(
            [&] {
                std::this_thread::sleep_for(100ms);
                workEnded = true;
            },
            [&] { delivered = true; });
    }
    EXPECT_TRUE(workEnded);
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

}  // namespace
}  // namespace lunvex
