// The screens the game never opens: the game-over screen's button back to
// the start screen, the level-select screen's template, and the older
// offline-earnings pop-up with its dollar amount and its collect button.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "content/game/DormantScreenTemplates.h"
#include "core/events/Subscription.h"
#include "core/ui/PopUpBase.h"
#include "game/ui/GameOverScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelSelectScreen.h"
#include "game/ui/OfflineEarningsScreen.h"
#include "game/ui/StartScreen.h"
#include "gameplay/bank/SimpleBank.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Transform.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "tests/game/ScreensWorld.h"
#include "tests/support/UIWorld.h"

namespace {

using ID = GameScreenManager::ScreenID;
using TBGameplay::SimpleBank;
using testsupport::UIWorld;

// Each test builds its own fixture, so m_closed starts at 0 and the screens start in a new world.
// The tests open a screen, step the engine and press the screen's real button through the canvas
// rather than calling its handler.
class DormantScreensTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the templates are registered with m_world
    // already in place and before a test asks for one of these screens by ID or template name.
    DormantScreensTest() { Content::DormantScreenTemplates::Register(); }

    // The path is relative to root, with a slash between parent and child names. The object found
    // must carry a Button, because the component is dereferenced at once. A failed ASSERT leaves
    // only this helper, which is why it returns void; the calling test carries on.
    static void TapButton(const platform::Component& root, const char* path) {
        platform::Transform* found = root.GetTransform().Find(path);
        ASSERT_NE(found, nullptr) << path;
        UIWorld::Tap(UIWorld::CentreOf(*found->GetGameObject().GetComponent<platform::Button>()));
    }

    // The amount is set before the first engine step, so the pop-up has its figures when that step
    // runs. The close callback counts into m_closed and captures this, so the pop-up must not
    // outlive the fixture. Null comes back when no pop-up could be shown, and callers assert on
    // that.
    OfflineEarningsScreen* ShowAway(int amount) {
        auto* popUp = TBCore::UI::PopUpBase::ShowPopup<OfflineEarningsScreen>(OfflineEarningsScreen::TEMPLATE_NAME,
                                                                              [this] { ++m_closed; });
        if (popUp != nullptr) popUp->Configure(amount);
        m_world.Engine().Step();
        return popUp;
    }

    screenstest::ScreensWorld m_world;
    int m_closed = 0;
};

TEST_F(DormantScreensTest, TheGameOverButtonGoesBackToTheStartScreen) {
    auto* gameOver = dynamic_cast<GameOverScreen*>(GameScreenManager::PushScreen(ID::GAME_OVER));
    ASSERT_NE(gameOver, nullptr);
    m_world.Engine().Step();
    // The Ref reads as false once its screen is destroyed, which the raw gameOver pointer could
    // not tell.
    platform::Ref<GameOverScreen> screen(gameOver);

    TapButton(*gameOver, Content::DormantScreenTemplates::RESET_BUTTON);
    m_world.Engine().Step();
    EXPECT_FALSE(screen);
    EXPECT_NE(dynamic_cast<StartScreen*>(m_world.Screens().GetCurrentScreen()), nullptr);
    // A count of 1 shows that the start screen took the game-over screen's place instead of being
    // stacked on top of it.
    EXPECT_EQ(m_world.Screens().GetScreenStackCount(), 1);
}

TEST_F(DormantScreensTest, TheLevelSelectScreenIsInTheTable) {
    UI::Screen* screen = GameScreenManager::PushScreen(ID::LEVEL_SELECT);
    EXPECT_NE(dynamic_cast<LevelSelectScreen*>(screen), nullptr);
    EXPECT_EQ(m_world.Screens().GetCurrentScreen(), screen);
}

TEST_F(DormantScreensTest, TheAwayPopUpShowsDollarsWithGroupedThousands) {
    struct Case {
        int amount;
        const char* shown;
    };
    // The cases sit around the first separator: 999 has none and 1000 becomes 1,000. A negative
    // amount keeps its minus sign between the dollar sign and the digits.
    for (const Case& c : {Case{1'234'567, "$1,234,567"}, Case{1000, "$1,000"}, Case{999, "$999"}, Case{0, "$0"},
                          Case{-2500, "$-2,500"}}) {
        OfflineEarningsScreen* popUp = ShowAway(c.amount);
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(popUp->m_amountUI->GetText(), c.shown);
        // The pop-up is removed without being collected, and the step lets the removal finish, so
        // the next amount opens with no pop-up left from this one.
        platform::Destroy(popUp->GetGameObject());
        m_world.Engine().Step();
    }
}

TEST_F(DormantScreensTest, CollectingPaysTheAmountIntoTheBankAndCloses) {
    SimpleBank::Instance()->AddMoney(100);
    OfflineEarningsScreen* popUp = ShowAway(1'234'567);
    ASSERT_NE(popUp, nullptr);
    platform::Ref<OfflineEarningsScreen> shown(popUp);
    TapButton(*popUp, "Panel/CollectButton");
    // 100 already banked plus 1,234,567 collected gives 1,234,667, so the amount is added once and
    // the old balance is kept.
    EXPECT_EQ(SimpleBank::Instance()->Money(), 1'234'667);
    // Closing may take several frames, so the engine runs until the Ref goes empty instead of for
    // a fixed number of steps.
    EXPECT_TRUE(m_world.Engine().StepUntil([&shown] { return !shown; }));
    EXPECT_EQ(m_closed, 1);
}

TEST_F(DormantScreensTest, CollectingNothingClosesWithoutTouchingTheBalance) {
    SimpleBank::Instance()->AddMoney(100);
    std::vector<int64_t> balances;
    // Listening begins after the deposit of 100, so that change is not in the list and whatever is
    // recorded comes from the two collections.
    auto sub = SimpleBank::MoneyValueChanged.Subscribe([&balances](int64_t balance) { balances.push_back(balance); });
    for (const int amount : {0, -50}) {
        OfflineEarningsScreen* popUp = ShowAway(amount);
        ASSERT_NE(popUp, nullptr);
        platform::Ref<OfflineEarningsScreen> shown(popUp);
        TapButton(*popUp, "Panel/CollectButton");
        EXPECT_TRUE(m_world.Engine().StepUntil([&shown] { return !shown; }));
    }
    // One close for the amount 0 and one for -50. The empty list below is stricter than the
    // balance check: it would also catch a deposit of 0 that raised the event.
    EXPECT_EQ(m_closed, 2);
    EXPECT_TRUE(balances.empty());
    EXPECT_EQ(SimpleBank::Instance()->Money(), 100);
}

}  // namespace
