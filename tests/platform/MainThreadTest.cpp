// Work handed to the main thread from other threads.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/frame/MainThread.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

TEST(MainThread, WorkPostedFromOtherThreadsRunsAtTheNextFrameInOrderPerThread) {
    testsupport::TestEngine engine;
    // An empty queue must not disturb a frame.
    engine.Step();  // a frame with nothing posted
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    // One list per thread, written without a lock because the posted work runs on the main thread
    // alone.
    std::vector<std::vector<int>> seen(kThreads);
    const std::thread::id mainThread = std::this_thread::get_id();
    bool allOnMainThread = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // t and i are copied, since both are gone by the time the work runs. What is taken
                // by reference lives past the step.
                MainThread::Post([&, t, i] {
                    seen[static_cast<size_t>(t)].push_back(i);
                    allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
                });
            }
        });
    }
    for (auto& worker : workers) worker.join();
    // All 1000 items wait after the join, so posting itself runs nothing.
    EXPECT_EQ(MainThread::PendingCount(), static_cast<size_t>(kThreads * kPerThread));
    for (const auto& list : seen) EXPECT_TRUE(list.empty());

    engine.Step();
    EXPECT_TRUE(allOnMainThread);
    // Order is checked within each thread's list only, as the threads may interleave freely.
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(list[static_cast<size_t>(i)], i);
    }
}

TEST(MainThread, WorkPostedDuringDispatchWaitsAFrameAndFailuresAreLogged) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    int ran = 0;
    // Posts more work and then throws. The item queued behind it must still run, giving 2 after
    // the first frame, and the nested one makes 3 in the second.
    MainThread::Post([&] {
        ++ran;
        MainThread::Post([&] { ++ran; });
        throw std::runtime_error("callback failed");
    });
    MainThread::Post([&] { ++ran; });
    engine.Step();
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(log.Contains("callback failed"));
    engine.Step();
    EXPECT_EQ(ran, 3);
}
