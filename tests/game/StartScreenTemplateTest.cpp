// The start screen as its template builds it: the coin counter and the row of
// upgrade buttons lie over the touch area, so a press on a button buys and a
// touch in the free centre starts the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/game/ScreenTemplates.h"
#include "content/ui/SettingsPopUpTemplates.h"
#include "core/tamble/Tamble.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/PopUpSettings.h"
#include "core/ui/UIAnimator.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/StartScreen.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "game/upgrades/UpgradeEarningsTitle.h"
#include "gameplay/bank/CoinWidget.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/upgrades/UpgradeButton.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/ScreensWorld.h"

namespace {

using Content::ScreenTemplates;
using ID = GameScreenManager::ScreenID;
using TBGameplay::SimpleBank;
using TBGameplay::UpgradeButton;
using TBGameplay::UpgradeManager;
using testsupport::UIWorld;

// Drives the start screen built from its registered templates, with simulated taps at on-screen
// positions, and reads the outcome from the bank, the upgrade levels, the GameStarted event and
// the controls themselves. Each test goes through Show, which pays in the coins before it pushes
// the screen and runs one frame, and then looks controls up by object name. Layout checks and taps
// share screen coordinates, so a rectangle's centre can be handed straight to the ray cast. Bank
// and upgrade manager are reached as singletons, so a purchase made by a tap shows there without
// passing through the screen.
constexpr int64_t COST = screenstest::ScreensWorld::UPGRADE_COST;

struct ButtonCase {
    const char* object;
    const char* type;
};
// The tests loop over this table, so an upgrade added here is checked for wiring, hit-testing and
// affordability at once. The type must equal both the button's m_type and the name it displays.
constexpr ButtonCase BUTTONS[] = {
    {ScreenTemplates::POWER_BUTTON, ProjectUpgrades::POWER},
    {ScreenTemplates::FUEL_BUTTON, ProjectUpgrades::FUEL},
    {ScreenTemplates::OFFLINE_EARNINGS_BUTTON, ProjectUpgrades::OFFLINE_EARNINGS},
};

class StartScreenTemplateTest : public ::testing::Test {
protected:
    // The start screen with this balance, after its first frame.
    StartScreen& Show(int64_t coins) {
        // The coins go in before the screen is pushed, so that its first frame already shows them.
        // AddMoney adds to what is there, so the balance equals the argument only while the bank
        // starts empty and Show runs once in a test.
        Bank().AddMoney(coins);
        auto* screen = dynamic_cast<StartScreen*>(GameScreenManager::PushScreen(ID::START_SCREEN));
        EXPECT_NE(screen, nullptr);
        m_world.Engine().Step();
        return *screen;
    }

    static SimpleBank& Bank() { return *SimpleBank::Instance(); }

    // Walks the whole hierarchy without stopping at a match, so if two objects share a name the
    // last one visited is returned.
    static platform::GameObject& Find(const StartScreen& screen, const std::string& name) {
        platform::GameObject* found = nullptr;
        for (auto* rect : screen.GetGameObject().GetComponentsInChildren<platform::RectTransform>(true)) {
            if (rect->GetGameObject().GetName() == name) found = &rect->GetGameObject();
        }
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // The UpgradeButton must sit on the named object itself, as its children are not searched.
    static UpgradeButton& Upgrade(const StartScreen& screen, const char* name) {
        return *Find(screen, name).GetComponent<UpgradeButton>();
    }

    static platform::Rect ScreenRect(const platform::GameObject& object) {
        return object.GetComponent<platform::RectTransform>()->GetScreenRect();
    }

    // The comparisons are strict, so rectangles that merely share an edge count as apart: x ranges
    // 0 to 10 and 10 to 20 fail on 10 < 10.
    static bool Overlap(const platform::Rect& a, const platform::Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }

    screenstest::ScreensWorld m_world;
};

TEST_F(StartScreenTemplateTest, EachUpgradeButtonIsWiredToItsUpgrade) {
    // Exactly the price of one upgrade: nothing is bought in this test, so each button is
    // affordable on its own, and a balance equal to the price has to be enough.
    StartScreen& screen = Show(COST);
    for (const ButtonCase& wanted : BUTTONS) {
        SCOPED_TRACE(wanted.object);
        UpgradeButton& button = Upgrade(screen, wanted.object);
        EXPECT_EQ(button.m_type, wanted.type);
        // Stops the test here if a reference is unset, since the lines below dereference them.
        ASSERT_TRUE(button.m_button && button.m_name && button.m_level && button.m_value && button.m_cost);
        EXPECT_EQ(button.m_name->GetText(), wanted.type);
        EXPECT_FALSE(button.m_cost->GetText().empty());
        EXPECT_FALSE(button.m_level->GetText().empty());
        EXPECT_TRUE(button.m_button->IsInteractable());
        ASSERT_TRUE(button.m_FTUEUpgradeArrow);
        // Affordable and never bought: the hint points at it.
        EXPECT_TRUE(button.m_FTUEUpgradeArrow->activeSelf());
        ASSERT_TRUE(button.m_uiAnimator);
        // The button picks its animations by these names, so the animator built by the template
        // has to know each of them, not just the default one showing now.
        for (const char* state : {UpgradeButton::ANIM_DEFAULT, UpgradeButton::ANIM_VIDEOREWARD,
                                  UpgradeButton::ANIM_DISABLED, UpgradeButton::ANIM_MAX, UpgradeButton::ANIM_PRESS}) {
            EXPECT_TRUE(button.m_uiAnimator->HasAnimationStateWithName(state)) << state;
        }
        EXPECT_EQ(button.m_uiAnimator->GetCurrentAnim(), UpgradeButton::ANIM_DEFAULT);
    }
    // Without passengers the third upgrade is titled as offline earnings.
    auto* title = Find(screen, "UpgradeEarningsTitle").GetComponent<platform::Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->GetGameObject().GetComponent<UpgradeEarningsTitle>(), nullptr);
    // Compared through the localisation key rather than a literal, so the check does not depend on
    // the wording.
    EXPECT_EQ(title->GetText(), Tamble::GetLocalisedText(UpgradeEarningsTitle::OFFLINE_EARNINGS_KEY));
}

// The buttons, the cosmetic button, the coin counter and the level number
// keep apart, each button's centre hit-tests to the button, and the centre
// of the screen hits no button.
TEST_F(StartScreenTemplateTest, TheButtonsTakeTheirOwnPressesAndLeaveTheCentreFree) {
    // With no coins the upgrades cannot be bought, but they must still catch the ray; otherwise a
    // press on one would reach the touch area beneath and start the level.
    StartScreen& screen = Show(0);
    std::vector<std::string> names{ScreenTemplates::POWER_BUTTON, ScreenTemplates::FUEL_BUTTON,
                                   ScreenTemplates::OFFLINE_EARNINGS_BUTTON, "CosmeticButton", "CoinCounter",
                                   "LevelNumber", "AmbientAd", ScreenTemplates::SETTINGS_BUTTON};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Starting at i + 1 compares each pair once and never an object with itself: 8 names give
        // 28 pairs.
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_FALSE(Overlap(ScreenRect(Find(screen, names[i])), ScreenRect(Find(screen, names[j]))))
                << names[i] << " and " << names[j];
        }
    }
    const platform::Rect canvas = ScreenRect(m_world.Canvas().GetGameObject());
    for (const ButtonCase& wanted : BUTTONS) {
        const platform::GameObject& button = Find(screen, wanted.object);
        // Overlap accepts a button that is only partly on the canvas; the ray cast at its centre
        // is the stricter check.
        EXPECT_TRUE(Overlap(ScreenRect(button), canvas)) << wanted.object << " is off the screen";
        const platform::Graphic* hit = platform::EventSystem::Raycast(ScreenRect(button).center());
        ASSERT_NE(hit, nullptr) << wanted.object;
        // The ray may strike a graphic nested in the button, such as a label, so a hit belongs to
        // the button when it lies anywhere in its hierarchy.
        EXPECT_TRUE(hit->GetTransform().IsChildOf(button.GetTransform())) << wanted.object << " is covered";
    }
    const platform::Graphic* centre = platform::EventSystem::Raycast(UIWorld::CentreOf(m_world.Canvas()));
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->GetGameObject().GetName(), "TouchArea");
}

TEST_F(StartScreenTemplateTest, APressOnAnUpgradeBuysItAndTheCentreStillStartsTheLevel) {
    int started = 0;
    auto subscription = GameplayEvents::GameStarted.Subscribe([&started] { ++started; });
    // Enough for one purchase with 20 left over, so a second charge or a wrong price would show in
    // the balance.
    StartScreen& screen = Show(COST + 20);
    UpgradeButton& power = Upgrade(screen, ScreenTemplates::POWER_BUTTON);
    auto* counter = Find(screen, "CoinCounter").GetComponent<TBGameplay::CoinWidget>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetShownValue(), COST + 20);

    UIWorld::Tap(UIWorld::CentreOf(*power.m_button));
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(ProjectUpgrades::POWER), 1);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(ProjectUpgrades::FUEL), 0);
    // COST + 20 less one price of COST leaves 20, and started staying at 0 shows that the press
    // did not also count as a touch on the level.
    EXPECT_EQ(Bank().Money(), 20);
    EXPECT_EQ(started, 0);
    // Nothing else is affordable now.
    for (const ButtonCase& wanted : BUTTONS) {
        // This includes the power button, whose next level must also cost more than the 20 coins
        // left.
        EXPECT_FALSE(Upgrade(screen, wanted.object).m_button->IsInteractable()) << wanted.object;
    }
    m_world.Engine().Step();
    EXPECT_EQ(power.m_uiAnimator->GetCurrentAnim(), UpgradeButton::ANIM_DISABLED);
    // The counter may lag behind the bank, which already holds 20. The loop ends as soon as it
    // catches up, and after 120 frames the check below reports a counter that never did.
    for (int frame = 0; frame < 120 && counter->GetShownValue() != 20; ++frame) m_world.Engine().Step();
    EXPECT_EQ(counter->GetShownValue(), 20);

    UIWorld::Tap(UIWorld::CentreOf(m_world.Canvas()));
    EXPECT_EQ(started, 1);
    // The touch that starts the level must leave the balance alone.
    EXPECT_EQ(Bank().Money(), 20);
}

// Starting the level switches the screen's ray caster off: from then on its
// controls take no touches, whatever is still showing.
TEST_F(StartScreenTemplateTest, WithItsRayCasterOffTheScreensButtonsTakeNoTouches) {
    StartScreen& screen = Show(COST + 20);
    UpgradeButton& power = Upgrade(screen, ScreenTemplates::POWER_BUTTON);
    auto* raycaster = screen.GetGameObject().GetComponent<platform::GraphicRaycaster>();
    ASSERT_NE(raycaster, nullptr);
    raycaster->SetEnabled(false);
    // The balance covers the price, so only the disabled ray caster can keep this tap from buying.
    UIWorld::Tap(UIWorld::CentreOf(*power.m_button));
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(ProjectUpgrades::POWER), 0);
    EXPECT_EQ(Bank().Money(), COST + 20);

    // The same tap succeeding now shows that the earlier one was not refused for its position or
    // its price.
    raycaster->SetEnabled(true);
    UIWorld::Tap(UIWorld::CentreOf(*power.m_button));
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(ProjectUpgrades::POWER), 1);
}

// The settings button lies in the top corner over the touch area: a tap
// opens the settings pop-up and does not start the level, and once the
// pop-up is closed a touch still does.
TEST_F(StartScreenTemplateTest, TheSettingsButtonOpensTheSettingsInsteadOfStartingTheLevel) {
    // Registered before the tap, because the pop-up the button opens is built from these
    // templates.
    Content::SettingsPopUpTemplates::Register();
    int started = 0;
    auto subscription = GameplayEvents::GameStarted.Subscribe([&started] { ++started; });
    StartScreen& screen = Show(0);
    const platform::GameObject& button = Find(screen, ScreenTemplates::SETTINGS_BUTTON);
    EXPECT_TRUE(Overlap(ScreenRect(button), ScreenRect(m_world.Canvas().GetGameObject())));

    UIWorld::Tap(ScreenRect(button).center());
    // Held through a Ref because the pop-up is destroyed later in the test; the Ref then tests
    // false, where a plain pointer would dangle.
    platform::Ref<TBUserInterface::PopUpSettings> popUp(
        platform::FindObjectOfType<TBUserInterface::PopUpSettings>());
    ASSERT_TRUE(popUp);
    EXPECT_EQ(started, 0);

    popUp->OnClosePressed();
    // Closing takes effect over some frames. The pop-up has to be gone before the next tap, or it
    // could take the touch meant for the screen.
    m_world.Engine().Step(60);
    ASSERT_FALSE(popUp);
    UIWorld::Tap(UIWorld::CentreOf(m_world.Canvas()));
    EXPECT_EQ(started, 1);
}

}  // namespace
