/*
 * Exercises one pump callback shared by the whole process: installing replaces it, an empty
 * function removes it, and pumping calls whatever is installed, here also from a second thread.
 */
#include "util/PendingInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lunvex {
namespace {

TEST(PendingInput, CallsTheInstalledPumpAndIsANoOpWithoutOne) {
    SetPendingInputPump({});
    PumpPendingInput();  // nothing installed: must simply return

    std::atomic<int> calls{0};
    SetPendingInputPump([&calls] { ++calls; });
    PumpPendingInput();
    PumpPendingInput();
    EXPECT_EQ(calls.load(), 2);

    // Removal also matters because the lambda refers to a local counter.
    SetPendingInputPump({});
    PumpPendingInput();
    EXPECT_EQ(calls.load(), 2);
}

TEST(PendingInput, InstallingWhileOtherThreadsPumpIsSafe) {
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::thread pumper([&] {
        while (!stop) {
            PumpPendingInput();
        }
    });
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 200; ++i) {
            SetPendingInputPump([&calls] { ++calls; });
        }
        // Without this wait the installs could finish before the new thread has pumped at all.
        while (calls.load() == 0) {  // wait until the pumper has reached a pump
            std::this_thread::yield();
        }
    }
    stop = true;
    // Joined before the locals the thread refers to go away.
    pumper.join();
    SetPendingInputPump({});
    EXPECT_GT(calls.load(), 0);
}

}  // namespace
}  // namespace lunvex
