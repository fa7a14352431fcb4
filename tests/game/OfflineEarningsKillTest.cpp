// Offline earnings across a kill in the background: the test runs itself
// again as two launches of the game on one data folder, through the whole
// start-up. The first is away for two hours, collects what that earned
// through the pointer, plays an hour, goes to the background and is killed
// there: no quit, no final flush. The second comes back ten minutes later and
// reports what it is offered.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/offline/OfflineEarningsPopUp.h"
#include "gameplay/rewards/VideoEarningsButtons.h"
#include "platform/frame/Clock.h"
#include "platform/frame/Engine.h"
#include "platform/storage/Files.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/objects/SceneManager.h"
#include "tests/support/Relaunch.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using TBGameplay::OfflineEarningsPopUp;
using Report = std::map<std::string, int64_t>;

constexpr const char* LAUNCH_VARIABLE = "QH_OFFLINE_KILL_LAUNCH";
constexpr const char* ROOT_VARIABLE = "QH_OFFLINE_KILL_ROOT";
constexpr const char* REPORT_VARIABLE = "QH_OFFLINE_KILL_REPORT";
constexpr const char* TEST_NAME = "OfflineEarningsKill.TheTimeOfThePauseBeforeAKillIsWhatTheNextLaunchMeasuresFrom";
constexpr int64_t MINUTE = 60'000;
// The shipped settings pay one coin a minute at the first level, from five
// minutes away.
constexpr int64_t COINS_PER_MINUTE = 1;

int64_t AtMinute(int minutes) { return testsupport::TestEngine::EPOCH_MILLIS + minutes * MINUTE; }

// The game's first scene on the data folder's preferences, at this minute.
void Boot(testsupport::TestEngine& engine, const std::string& dataRoot, int minute) {
    platform::Files::SetDataRoot(dataRoot);
    ASSERT_TRUE(platform::PlayerPrefs::UseFile(platform::PlayerPrefs::DefaultFilePath()));
    platform::Clock::SetFake(AtMinute(minute));
    RegisterContent();
    ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
    engine.Step();
}

int64_t OfferShown() {
    const OfflineEarningsPopUp* offer = platform::FindObjectOfType<OfflineEarningsPopUp>();
    return offer == nullptr ? -1 : offer->GetAmount();
}

int64_t Bank() { return TBGameplay::SimpleBank::Instance()->Money(); }

// Taps the offer's collect button once it shows, and waits for the offer to close.
void Collect(testsupport::TestEngine& engine) {
    OfflineEarningsPopUp* offer = platform::FindObjectOfType<OfflineEarningsPopUp>();
    ASSERT_NE(offer, nullptr);
    platform::Button* collect = offer->m_earningsButtons->m_collectButton.m_button.Get();
    ASSERT_NE(collect, nullptr);
    ASSERT_TRUE(engine.StepUntil(
        [collect] { return collect->IsActiveAndEnabled() && collect->IsInteractable(); }));
    testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*collect));
    ASSERT_TRUE(engine.StepUntil([] { return platform::FindObjectOfType<OfflineEarningsPopUp>() == nullptr; }));
}

void AwayCollectPlayAndGetKilled(const std::string& dataRoot, const std::string& reportFile) {
    testsupport::TestEngine engine;
    Boot(engine, dataRoot, 0);
    std::ofstream report(reportFile);
    report << "offered_at_boot " << OfferShown() << "\n";

    platform::Engine::Pause(true);
    platform::Clock::SetFake(AtMinute(120));
    platform::Engine::Pause(false);
    engine.Step();
    report << "offered_at_120 " << OfferShown() << "\n";
    Collect(engine);
    report << "bank_after_collect " << Bank() << "\n";

    engine.StepSeconds(1.0f);
    platform::Clock::SetFake(AtMinute(180));
    platform::Engine::Pause(true);
    report.close();
    ::kill(::getpid(), SIGKILL);
}

void ComeBack(const std::string& dataRoot, const std::string& reportFile) {
    testsupport::TestEngine engine;
    Boot(engine, dataRoot, 190);
    std::ofstream report(reportFile);
    report << "offered " << OfferShown() << "\n" << "bank " << Bank() << "\n";
}

Report ReadReport(const std::string& path) {
    Report report;
    std::ifstream in(path);
    std::string name;
    int64_t value = 0;
    while (in >> name >> value) report[name] = value;
    return report;
}

testsupport::ProcessEnd RunLaunch(int launch, const testsupport::TempDataRoot& root, const std::string& reportFile) {
    // The launch's own folders go under the test's, which removes them even
    // when the launch is killed.
    return testsupport::RunThisTestAgain(
        TEST_NAME, {std::string(LAUNCH_VARIABLE) + "=" + std::to_string(launch),
                    std::string(ROOT_VARIABLE) + "=" + root.Path(), std::string(REPORT_VARIABLE) + "=" + reportFile,
                    "TMPDIR=" + root.Path()});
}

TEST(OfflineEarningsKill, TheTimeOfThePauseBeforeAKillIsWhatTheNextLaunchMeasuresFrom) {
    if (const char* launch = std::getenv(LAUNCH_VARIABLE)) {
        const std::string dataRoot = std::getenv(ROOT_VARIABLE);
        const std::string reportFile = std::getenv(REPORT_VARIABLE);
        if (std::string(launch) == "1") AwayCollectPlayAndGetKilled(dataRoot, reportFile);
        if (std::string(launch) == "2") ComeBack(dataRoot, reportFile);
        return;
    }

    testsupport::TempDataRoot root;
    const std::string firstReport = root.Path() + "/first.txt";
    const testsupport::ProcessEnd first = RunLaunch(1, root, firstReport);
    EXPECT_EQ(first.signal, SIGKILL) << "the first launch ended before it was killed, exit code " << first.exitCode;
    const Report killed = ReadReport(firstReport);
    EXPECT_EQ(killed.at("offered_at_boot"), -1) << "a first launch has not been away";
    EXPECT_EQ(killed.at("offered_at_120"), 120 * COINS_PER_MINUTE);
    ASSERT_EQ(killed.at("bank_after_collect"), 120 * COINS_PER_MINUTE);

    const std::string secondReport = root.Path() + "/second.txt";
    const testsupport::ProcessEnd second = RunLaunch(2, root, secondReport);
    ASSERT_EQ(second.exitCode, 0);
    const Report back = ReadReport(secondReport);
    EXPECT_EQ(back.at("bank"), 120 * COINS_PER_MINUTE) << "the collect reached storage";
    EXPECT_EQ(back.at("offered"), 10 * COINS_PER_MINUTE) << "from the pause at minute 180, not from the collect";
}

}  // namespace
