/*
 * Puts screens on the UI stack by way of GameScreenManager's static calls and reads the result
 * back from a test world's own screen manager, which shares that stack. A change is requested
 * first and then given an engine frame, after which the stack's depth, its top screen and the fate
 * of the covered screen are checked. The later tests go on to what the screens do once shown: the
 * start screen hands over to the game screen, the game screen fades its warnings and sizes its
 * progress bar, and the results screen arrives through the context's ScreenFlow carrying the
 * level's outcome.
 */
#include "game/ui/GameScreenManager.h"

#include <gtest/gtest.h>

#include "gameplay/events/GameplayEvents.h"
#include "game/results/LevelCompleteScreen.h"
#include "game/results/PreviousGameStats.h"
#include "game/ui/GameScreenFlow.h"
#include "game/ui/GameScreen.h"
#include "game/ui/StartScreen.h"
#include "gameplay/events/GameplayEvents.h"
#include "tests/game/ScreensWorld.h"

namespace {

using ID = GameScreenManager::ScreenID;

// NONE and a number outside the enum, 9 here, both give the text "NONE" instead of an empty path,
// so a caller gets a printable name for either.
TEST(GameScreenManagerTest, NamesTheSixTemplatePathsAndNoneOutside) {
    EXPECT_EQ(GameScreenManager::GetScreenName(ID::NONE), "NONE");
    EXPECT_EQ(GameScreenManager::GetScreenName(ID::START_SCREEN), "Prefabs/battle screens/Screens/StartScreen");
    EXPECT_EQ(GameScreenManager::GetScreenName(ID::GAMEPLAY_SCREEN), "Prefabs/Screens/GameScreen");
    EXPECT_EQ(GameScreenManager::GetScreenName(ID::LEVEL_COMPLETE),
              "Prefabs/battle screens/Screens/LevelCompleteScreen");
    EXPECT_EQ(GameScreenManager::GetScreenName(ID::GAME_OVER), "Prefabs/Screens/GameOverScreenn");
    EXPECT_EQ(GameScreenManager::GetScreenName(ID::LEVEL_SELECT), "Prefabs/Screens/LevelSelectScreen");
    EXPECT_EQ(GameScreenManager::GetScreenName(static_cast<ID>(9)), "NONE");
}

// Start is pushed once; every later change replaces the top, destroying the
// screen it covered.
TEST(GameScreenManagerTest, PushThenReplaceKeepsOneScreenOnTheStack) {
    screenstest::ScreensWorld world;
    UI::Screen* start = GameScreenManager::PushScreen(ID::START_SCREEN);
    ASSERT_NE(dynamic_cast<StartScreen*>(start), nullptr);
    EXPECT_EQ(start->GetScreenID(), UI::Screen::ScreenID::START_SCREEN);
    EXPECT_EQ(&start->GetTransform().GetParent()->GetGameObject(), &world.Canvas().GetGameObject());
    // The Ref turns false once its object is destroyed, so it can still be tested after the
    // replace, when the raw pointer start may no longer be used.
    platform::Ref<UI::Screen> first(start);

    UI::Screen* game = GameScreenManager::ReplaceScreen(ID::GAMEPLAY_SCREEN);
    world.Engine().Step();
    ASSERT_NE(dynamic_cast<GameScreen*>(game), nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(world.Screens().GetScreenStackCount(), 1);
    EXPECT_EQ(world.Screens().GetCurrentScreen(), game);
}

// A refused request returns null and leaves the stack alone. Popping the last remaining screen is
// refused too: the count is still 1 and the start screen is still on top a frame later.
TEST(GameScreenManagerTest, AnUnregisteredScreenChangesNothing) {
    screenstest::ScreensWorld world;
    UI::Screen* start = GameScreenManager::PushScreen(ID::START_SCREEN);
    EXPECT_EQ(GameScreenManager::ReplaceScreen(ID::GAME_OVER), nullptr);
    EXPECT_EQ(GameScreenManager::PushScreen(ID::NONE), nullptr);
    GameScreenManager::PopScreen();
    world.Engine().Step();
    EXPECT_EQ(world.Screens().GetScreenStackCount(), 1);
    EXPECT_EQ(world.Screens().GetCurrentScreen(), start);
}

TEST(StartScreenTest, TwoQuickTouchesStartTheLevelOnceAndHandOverToTheGameScreen) {
    screenstest::ScreensWorld world;
    int started = 0;
    auto sub = GameplayEvents::GameStarted.Subscribe([&started] { ++started; });
    auto* start = dynamic_cast<StartScreen*>(GameScreenManager::PushScreen(ID::START_SCREEN));
    ASSERT_NE(start, nullptr);
    world.Engine().Step();
    // The tap may already have destroyed the screen, so the second start goes through a Ref and is
    // skipped if nothing is left to call.
    platform::Ref<StartScreen> screen(start);
    testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(world.Canvas()));
    // A second touch in the same frame, before the screen has gone.
    if (screen) screen->StartGame();
    world.Engine().Step();
    EXPECT_EQ(started, 1);
    ASSERT_NE(dynamic_cast<GameScreen*>(world.Screens().GetCurrentScreen()), nullptr);
    EXPECT_EQ(world.Screens().GetScreenStackCount(), 1);
}

// The world is a member, so it exists before SetUp pushes the screen into it. A failed assertion
// in SetUp keeps the test body from running on a null m_screen.
class GameScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_screen = dynamic_cast<GameScreen*>(GameScreenManager::PushScreen(ID::GAMEPLAY_SCREEN));
        ASSERT_NE(m_screen, nullptr);
        m_world.Engine().Step();
    }

    screenstest::ScreensWorld m_world;
    GameScreen* m_screen = nullptr;
};

// The alpha moves by 2 per second, so frames times dt must come to 0.5 s, give or take one frame.
// The cap of 100 frames turns an alpha that never fills into a failure instead of an endless loop.
TEST_F(GameScreenTest, DangerRisesToFullAlphaInHalfASecondAndFallsBack) {
    EXPECT_FALSE(m_screen->m_dangerIndicator->GetGameObject().activeSelf());
    const float dt = m_world.Engine().FrameTime();
    int frames = 0;
    while (m_screen->GetDangerAlpha() < 1.0f && frames < 100) {
        m_world.Engine().Step();
        m_screen->ShowDanger(1.0f);
        ++frames;
    }
    EXPECT_NEAR(frames * dt, 0.5f, dt + 1e-4f);
    EXPECT_FLOAT_EQ(m_screen->m_dangerIndicator->GetColor().a, 1.0f);
    // The vignette is held at half the indicator's strength at full danger: 1.0 there is 0.5 here.
    EXPECT_FLOAT_EQ(m_screen->m_vignetteImage->GetColor().a, 0.5f);
    EXPECT_TRUE(m_screen->m_vignetteImage->GetGameObject().activeSelf());

    // Out of fuel takes the indicator's place but keeps the vignette, so the two images are
    // switched separately.
    m_screen->ShowOutOfFuel(true);
    EXPECT_FALSE(m_screen->m_dangerIndicator->GetGameObject().activeSelf());
    EXPECT_TRUE(m_screen->m_vignetteImage->GetGameObject().activeSelf());

    // Forty frames are more than the fade needs. The alpha must then be exactly 0, not merely
    // close, and the vignette goes off although out of fuel was never withdrawn.
    for (int i = 0; i < 40; ++i) {
        m_world.Engine().Step();
        m_screen->ShowDanger(0.0f);
    }
    EXPECT_EQ(m_screen->GetDangerAlpha(), 0.0f);
    EXPECT_FALSE(m_screen->m_vignetteImage->GetGameObject().activeSelf());
}

TEST_F(GameScreenTest, ProgressBarRunsFromTwentyFiveToItsInitialWidth) {
    const float initial = 800.0f;
    struct Case { float progress; float width; };
    // The width is 25 + progress * (800 - 25), with progress held to 0..1: 0.5 gives 412.5, 3
    // gives 800 and -1 gives 25.
    for (const Case& c : {Case{0.0f, 25.0f}, Case{0.5f, 25.0f + 0.5f * (initial - 25.0f)}, Case{1.0f, initial},
                          Case{3.0f, initial}, Case{-1.0f, 25.0f}}) {
        m_screen->SetProgressBar(c.progress);
        EXPECT_FLOAT_EQ(m_screen->m_progressBar->GetSizeDelta().x, c.width) << c.progress;
    }
}

}  // namespace

namespace {

TEST(GameScreenFlowTest, TheResultsReplaceTheTopConfiguredWithTheOutcome) {
    screenstest::ScreensWorld world;
    ScreenFlow& services = world.Context().GetScreens();
    ASSERT_NE(dynamic_cast<GameScreenFlow*>(&services), nullptr);
    services.PushStartScreen();
    world.Engine().Step();
    ASSERT_NE(dynamic_cast<StartScreen*>(world.Screens().GetCurrentScreen()), nullptr);
    services.ShowLevelCompleteScreen(LevelCompleteStatus::LEVEL_COMPLETE);
    world.Engine().Step();
    auto* results = dynamic_cast<LevelCompleteScreen*>(world.Screens().GetCurrentScreen());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->GetLevelCompleteStatus(), LevelCompleteStatus::LEVEL_COMPLETE);
    // The outcome is also kept outside the screen, in PreviousGameStats, where it can be read
    // without a results screen at hand.
    EXPECT_EQ(PreviousGameStats::GetStatusOfLastGame(), LevelCompleteStatus::LEVEL_COMPLETE);
    EXPECT_EQ(world.Screens().GetScreenStackCount(), 1);
}

}  // namespace
