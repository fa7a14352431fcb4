// The background-thread wait: its routine stays suspended while the action
// runs and resumes in the first frame after the action ended, also when the
// action throws. The actions wait on a gate the test opens, so no test
// depends on how long anything takes.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/utils/tasks/WaitForThreadedTask.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Routine.h"
#include "platform/frame/Time.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

using TBCore::Utils::WaitForThreadedTask;

class Carrier : public platform::Component {};

struct Probe {
    std::latch gate{1};
    bool throws = false;
    // Set by the routine while it waits; main thread only.
    WaitForThreadedTask* wait = nullptr;
    std::vector<int> produced;  // written by the action
    std::vector<int> seen;      // what the resumed routine read
    std::atomic<bool> actionEnded{false};
    int64_t resumedInFrame = -1;

    // A test that stops early still lets the action end.
    ~Probe() {
        if (!gate.try_wait()) gate.count_down();
    }
};

platform::Routine WaitOnWorker(Probe* probe) {
    WaitForThreadedTask wait([probe] {
        probe->gate.wait();
        probe->produced = {1, 2, 3};
        probe->actionEnded = true;
        if (probe->throws) throw std::runtime_error("answer could not be decoded");
    });
    probe->wait = &wait;
    co_await wait;
    probe->wait = nullptr;
    probe->seen = probe->produced;
    probe->resumedInFrame = platform::Time::frameCount();
}

void WaitUntilActionFinished(const Probe& probe) {
    while (probe.wait != nullptr && probe.wait->KeepWaiting()) std::this_thread::yield();
}

struct EndCase {
    const char* name;
    bool throws;
};

void PrintTo(const EndCase& endCase, std::ostream* out) { *out << endCase.name; }

class ThreadedWait : public ::testing::TestWithParam<EndCase> {
protected:
    testsupport::TestEngine m_engine;
    testsupport::LogCapture m_log;
    Carrier& m_carrier = platform::GameObject::Create("Carrier").AddComponent<Carrier>();
};

TEST_P(ThreadedWait, ResumesInTheFirstFrameAfterTheActionEndedAndNeverBefore) {
    Probe probe;
    probe.throws = GetParam().throws;
    m_carrier.StartRoutine(WaitOnWorker(&probe));

    m_engine.Step(5);
    ASSERT_NE(probe.wait, nullptr);
    EXPECT_TRUE(probe.wait->KeepWaiting());
    EXPECT_EQ(probe.resumedInFrame, -1);

    probe.gate.count_down();
    WaitUntilActionFinished(probe);
    const int64_t frameAfterTheAction = platform::Time::frameCount() + 1;
    m_engine.Step();

    EXPECT_EQ(probe.resumedInFrame, frameAfterTheAction);
    EXPECT_EQ(probe.seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m_log.Contains("answer could not be decoded"), GetParam().throws);
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, ThreadedWait,
                         ::testing::Values(EndCase{"ActionReturns", false}, EndCase{"ActionThrows", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThreadedWaitStopped, ARoutineDestroyedWhileItsActionRunsWaitsForTheAction) {
    testsupport::TestEngine engine;
    platform::GameObject& object = platform::GameObject::Create("Carrier");
    Carrier& carrier = object.AddComponent<Carrier>();
    Probe probe;
    carrier.StartRoutine(WaitOnWorker(&probe));
    engine.Step();

    platform::Destroy(object);
    probe.gate.count_down();
    engine.Step();

    // The routine's frame, with the wait in it, is gone only once the action
    // is done with everything it could touch.
    EXPECT_TRUE(probe.actionEnded);
    EXPECT_EQ(probe.produced, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(probe.resumedInFrame, -1);
}

TEST(ThreadedWaitAlone, AnEmptyActionEndsAtOnce) {
    WaitForThreadedTask wait(nullptr);
    while (wait.KeepWaiting()) std::this_thread::yield();
    SUCCEED();
}

}  // namespace
