// The results of a level with adverts, through the real start-up, the
// mediation adapter and the simulated network, pressed through the pointer:
// a double plays its rewarded video and pays twice the level's coins, and
// the interstitials before and after the results show and hand the flow back
// once each.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/facade/AdsAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/stats/UseStatsManager.h"
#include "core/facade/CoreAccess.h"
#include "core/ui/ScreenManager.h"
#include "game/level/GameManager.h"
#include "game/results/LevelCompleteScreen.h"
#include "game/ui/StartScreen.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/events/GameplayEvents.h"
#include "monetisation/ads/AdEvents.h"
#include "platform/ads/AdMediationSdk.h"
#include "platform/ads/SimulatedAdMediationSdk.h"
#include "platform/device/Reachability.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectables.h"
#include "platform/web/FakeWebTransport.h"
#include "platform/web/Web.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "settings/gamesettings/GameSettings.h"
#include "tests/game/BootedGame.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

constexpr int LEVEL_INDEX = 7;
constexpr int FRAMES_TO_END_A_LEVEL = 20000;

using TBAds::Ads::AdEvents;

// The live button whose name holds `word` that a press would reach, or null.
platform::Button* ButtonOnTop(const std::string& word) {
    for (platform::Button* button : platform::FindObjectsOfType<platform::Button>()) {
        const platform::GameObject& object = button->GetGameObject();
        if (!object.activeInHierarchy() || !button->IsInteractable() || !button->IsEnabled()) continue;
        if (object.GetName().find(word) == std::string::npos) continue;
        const platform::Vector2 centre = testsupport::UIWorld::CentreOf(*button);
        const platform::Graphic* hit = platform::EventSystem::Raycast(centre);
        if (hit != nullptr && hit->GetTransform().IsChildOf(button->GetTransform())) return button;
    }
    return nullptr;
}

bool OnResults() {
    return dynamic_cast<LevelCompleteScreen*>(TBUserInterface::ScreenManager::Instance()->GetCurrentScreen()) !=
           nullptr;
}

bool AdvertOnScreen() { return TBCore::Brolvane::Ads() != nullptr && TBCore::Brolvane::Ads()->IsAdShowing(); }

int64_t Bank() { return TBGameplay::SimpleBank::Instance()->Money(); }

class ResultsAdverts : public ::testing::Test {
protected:
    ResultsAdverts() {
        testsupport::UseMemoryStorage();
        // Online, with a back end that never answers, so rewarded videos may play.
        platform::Web::SetTransport(std::make_shared<platform::FakeWebTransport>());
        platform::ads::AdMediationSdk::Set(
            std::make_shared<platform::ads::SimulatedAdMediationSdk>(platform::ads::AdvertMode::Finished));
        m_game = gametest::BootOfflineAtLevel(m_engine, LEVEL_INDEX);
        platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        m_interstitialsShown = AdEvents::InterstitialAdShown.Subscribe([this](const std::string& location) {
            m_interstitials += location + " ";
        });
        m_completed = GameplayEvents::GameComplete.Subscribe([this](LevelCompleteStatus) { ++m_gameCompletes; });
    }

    TBGameSettings::GameSettings::AdSettings& Ads() {
        return *TBCore::Brolvane::GameSettings()->GetGameSettings()->GetAdSettings();
    }

    // Held flat out, this level is lost; no advert covers a lost level's
    // road to the results but the one before them.
    void PlayTheLevel() {
        const platform::Vector2 centre{platform::Screen::width() * 0.5f, platform::Screen::height() * 0.5f};
        bool levelEnded = false;
        auto ending = GameplayEvents::LevelComplete.Subscribe([&levelEnded] { levelEnded = true; });
        platform::Input::SimulatePointerDown(0, centre);
        ASSERT_TRUE(m_engine.StepUntil([&levelEnded] { return levelEnded; }, FRAMES_TO_END_A_LEVEL));
        platform::Input::SimulatePointerUp(0, centre);
    }

    platform::Button* WaitForButton(const std::string& word) {
        platform::Button* found = nullptr;
        m_engine.StepUntil([&] { return (found = ButtonOnTop(word)) != nullptr; }, 1200);
        return found;
    }

    testsupport::TestEngine m_engine;
    GameManager* m_game = nullptr;
    std::string m_interstitials;
    int m_gameCompletes = 0;
    TBCore::Events::Subscription m_interstitialsShown;
    TBCore::Events::Subscription m_completed;
};

TEST_F(ResultsAdverts, ADoublePlaysItsVideoAndPaysTwice) {
    ASSERT_NE(m_game, nullptr);
    PlayTheLevel();
    ASSERT_TRUE(m_engine.StepUntil(OnResults, FRAMES_TO_END_A_LEVEL));
    platform::Button* doubled = WaitForButton("Double");
    ASSERT_NE(doubled, nullptr) << "no double button";

    const int64_t before = Bank();
    testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*doubled));
    m_engine.Step();
    const int64_t paidAtThePress = Bank() - before;
    ASSERT_GT(paidAtThePress, 0);
    // The video plays over the start screen, and pays when it has finished.
    EXPECT_TRUE(AdvertOnScreen());
    ASSERT_TRUE(m_engine.StepUntil([] { return !AdvertOnScreen(); }, 1200));
    m_engine.Step();
    EXPECT_EQ(Bank() - before, 2 * paidAtThePress);
    EXPECT_EQ(m_gameCompletes, 1);
    EXPECT_NE(dynamic_cast<StartScreen*>(TBUserInterface::ScreenManager::Instance()->GetCurrentScreen()), nullptr);
}

// Both results locations allowed and no start delay or cooldown: each
// interstitial plays, and the flow goes on once when it ends, without the
// cover being touched.
TEST_F(ResultsAdverts, TheInterstitialsAroundTheResultsShowAndHandBackOnce) {
    ASSERT_NE(m_game, nullptr);
    Ads().firstTimeInterstitialStartDelay = 0;
    Ads().interstitialStartDelay = 0;
    Ads().interstitialGlobalCoolDown = 0;
    for (const auto& location : *Ads().interstitialLocationSettings) {
        location->canShow = true;
        location->cooldown = 0;
    }
    PlayTheLevel();
    ASSERT_TRUE(m_engine.StepUntil(AdvertOnScreen, FRAMES_TO_END_A_LEVEL)) << "no interstitial before the results";
    EXPECT_FALSE(OnResults());
    ASSERT_TRUE(m_engine.StepUntil(OnResults, 1200));
    EXPECT_EQ(m_interstitials, "before_results ");

    platform::Button* collect = WaitForButton("Collect");
    ASSERT_NE(collect, nullptr) << "no collect button";
    testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*collect));
    m_engine.Step();
    EXPECT_TRUE(AdvertOnScreen());
    EXPECT_EQ(m_gameCompletes, 0);
    ASSERT_TRUE(m_engine.StepUntil([] { return !AdvertOnScreen(); }, 1200));
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(m_interstitials, "before_results after_results ");
    EXPECT_EQ(m_gameCompletes, 1);
    EXPECT_EQ(TBCore::Brolvane::Core()->GetUseStats()->GetInterstitialsWatched(), 2);
    EXPECT_NE(dynamic_cast<StartScreen*>(TBUserInterface::ScreenManager::Instance()->GetCurrentScreen()), nullptr);
}

}  // namespace
