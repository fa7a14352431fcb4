/*
 * Checks the button that swaps between unlocked trains, together with its icon, badge and
 * first-use blocker. The fixture installs settings, then a CosmeticManager with trains a, b and c,
 * of which a is the default. The button takes its state from the manager and the saved NEW_TRAIN
 * flag as it starts, so a test unlocks trains and sets the flag before calling MakeButton. After
 * that, swaps and closed prize boxes drive the changes.
 */
#include "game/upgrades/CosmeticButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/tamble/Tamble.h"
#include "game/savedata/GameBuckets.h"
#include "game/train/TrainCosmetic.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/objects/GameObject.h"
#include "settings/gamesettings/GameSettings.h"
#include "tests/game/ScreensWorld.h"
#include "tests/gameplay/ToolkitSettings.h"

namespace {

using TBGameplay::CosmeticManager;

class CosmeticButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        toolkittest::UseSettings(std::make_shared<TBGameSettings::GameSettings::GameSettings>());
        m_cosmetics = &platform::GameObject::Create("Cosmetics").AddComponent<CosmeticManager>();
        for (const char* id : {"a", "b", "c"}) m_cosmetics->m_cosmetics.push_back(Train(id));
        // The default is the same object as the first catalogue entry, not a copy of it.
        m_cosmetics->m_defaultCosmetic = m_cosmetics->m_cosmetics.front();
        m_world.Engine().Step();
    }

    // Derives the model path and icon from the id, so train "a" has the sprite "icon_a" that the
    // swap test looks for.
    static std::shared_ptr<TrainCosmetic> Train(const std::string& id) {
        auto train = std::make_shared<TrainCosmetic>();
        train->clientID = id;
        train->model = "Prefabs/Trains/" + id;
        train->buttonIcon = "icon_" + id;
        return train;
    }

    // The parts are assigned before the step because the button first runs in that step and
    // already needs them. On return it has decided whether to show itself.
    CosmeticButton& MakeButton() {
        auto& object = platform::GameObject::Create("CosmeticButton");
        auto& button = object.AddComponent<CosmeticButton>();
        button.m_icon = &platform::GameObject::Create("Icon", &object).AddComponent<platform::Image>();
        button.m_number = &platform::GameObject::Create("Number", &object).AddComponent<platform::Text>();
        button.m_newTrain = &platform::GameObject::Create("NewTrain", &object);
        button.m_ftueBlocker = &platform::GameObject::Create("Ftue", &object);
        m_world.Engine().Step();
        return button;
    }

    screenstest::ScreensWorld m_world;
    CosmeticManager* m_cosmetics = nullptr;
};

TEST_F(CosmeticButtonTest, OnlyTheDefaultTrainUnlockedHidesTheButton) {
    CosmeticButton& button = MakeButton();
    EXPECT_FALSE(button.GetGameObject().activeSelf());
}

// The trains are unlocked as c, then b, yet the swaps go from a to b and then to c: the order
// follows the catalogue, not the unlocking. The first swap also clears the badge, the blocker and
// the saved flag.
TEST_F(CosmeticButtonTest, TheFirstSwapEquipsTheSecondTrainThenSwapsCycle) {
    m_cosmetics->UnlockItemWithClientID("c", false);
    m_cosmetics->UnlockItemWithClientID("b", false);
    Tamble::SetBool(BucketGameplay::NEW_TRAIN, true);
    CosmeticButton& button = MakeButton();
    ASSERT_TRUE(button.GetGameObject().activeSelf());
    EXPECT_TRUE(button.m_ftueBlocker->activeSelf());
    EXPECT_TRUE(button.m_newTrain->activeSelf());
    EXPECT_EQ(button.m_icon->GetSprite(), "icon_a");

    int swapped = 0;
    // The subscription is kept in a variable so that it lasts through both swaps; the counter it
    // refers to is declared earlier and so outlives it.
    auto sub = GameplayEvents::TrainSwapped.Subscribe([&swapped] { ++swapped; });
    button.OnSwapPressed();
    EXPECT_EQ(m_cosmetics->GetClientIDOfCurrentCosmetic(), "b");
    EXPECT_FALSE(button.m_newTrain->activeSelf());
    EXPECT_FALSE(button.m_ftueBlocker->activeSelf());
    EXPECT_FALSE(Tamble::GetBool(BucketGameplay::NEW_TRAIN));
    button.OnSwapPressed();
    EXPECT_EQ(m_cosmetics->GetClientIDOfCurrentCosmetic(), "c");
    EXPECT_EQ(swapped, 2);

    // Two swaps in one level report one change; the next level none.
    EXPECT_TRUE(CosmeticButton::GetAndResetCosmeticChanged());
    EXPECT_FALSE(CosmeticButton::GetAndResetCosmeticChanged());
}

// The saved flag is not set here, so the badge starts hidden even though b is unlocked. It appears
// only when the closed box reports a new train.
TEST_F(CosmeticButtonTest, APrizeBoxThatUnlocksATrainShowsTheBadgeUntilTheNextSwap) {
    m_cosmetics->UnlockItemWithClientID("b", false);
    CosmeticButton& button = MakeButton();
    EXPECT_FALSE(button.m_newTrain->activeSelf());
    button.OnPrizeBoxClosed(true);
    EXPECT_TRUE(button.m_newTrain->activeSelf());
    button.OnSwapPressed();
    EXPECT_FALSE(button.m_newTrain->activeSelf());
}

}  // namespace
