// The game scene brought up by the real start-up: a level played by holding
// the pointer is lost and ends in the results, and the game manager's start
// screen then takes the results' place on the screen stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/ui/ScreenManager.h"
#include "game/level/GameManager.h"
#include "game/results/LevelCompleteScreen.h"
#include "game/ui/StartScreen.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/ui/EventSystem.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "platform/objects/Lifetime.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/device/Reachability.h"
#include "platform/objects/SceneManager.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectables.h"
#include "platform/frame/Time.h"
#include "settings/gdpr/PopUpGDPR.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/game/BootedGame.h"
#include "tests/support/UIWorld.h"

namespace {

constexpr int LEVEL_INDEX = 7;
// Far more than a level held flat out needs, whichever way it ends.
constexpr int FRAMES_TO_END_A_LEVEL = 20000;

using gametest::CloseWhatCoversTheGame;

TEST(StartScreenAfterALevel, TheStartScreenReplacesTheResults) {
    testsupport::TestEngine engine;
    testsupport::UseMemoryStorage();
    // A level far past the first, with no upgrade bought: held flat out the
    // train runs dry or derails, and a loss goes straight to the results.
    GameManager* game = gametest::BootOfflineAtLevel(engine, LEVEL_INDEX);
    ASSERT_NE(game, nullptr);
    auto& screens = *TBUserInterface::ScreenManager::Instance();

    // A touch starts the level and the held pointer drives it to its end.
    const platform::Vector2 centre{platform::Screen::width() * 0.5f, platform::Screen::height() * 0.5f};
    bool levelEnded = false;
    auto ending = GameplayEvents::LevelComplete.Subscribe([&levelEnded] { levelEnded = true; });
    platform::Input::SimulatePointerDown(0, centre);
    const bool lost = engine.StepUntil([&levelEnded] { return levelEnded; }, FRAMES_TO_END_A_LEVEL);
    platform::Input::SimulatePointerUp(0, centre);
    ASSERT_TRUE(lost) << "the level never ended";
    // The advert before the results is closed as a player closes it.
    const bool ended = engine.StepUntil(
        [&screens] {
            if (dynamic_cast<LevelCompleteScreen*>(screens.GetCurrentScreen()) != nullptr) return true;
            if (platform::Time::frameCount() % 30 == 0) CloseWhatCoversTheGame();
            return false;
        },
        FRAMES_TO_END_A_LEVEL);
    ASSERT_TRUE(ended) << "the results never showed";
    ASSERT_EQ(screens.GetScreenStackCount(), 1);

    game->ShowStartScreen();
    engine.Step();
    EXPECT_NE(dynamic_cast<StartScreen*>(screens.GetCurrentScreen()), nullptr);
    EXPECT_EQ(screens.GetScreenStackCount(), 1) << "the start screen went on top of the results";
    EXPECT_TRUE(platform::FindObjectsOfType<LevelCompleteScreen>().empty());
}

}  // namespace
