// Prize keys and the prize box: the key rhythm, the endless prize table and
// its visit scaling, and a visit played through taps on its chests, its
// more-keys video and its close button, settled once.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "content/game/PrizeTemplates.h"
#include "core/tamble/Tamble.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/cosmetics/PopUpCosmeticUnlock.h"
#include "gameplay/cosmetics/UnlockManager.h"
#include "gameplay/prizes/AnimationWait.h"
#include "platform/render/Animator.h"
#include "core/ui/UIAnimator.h"
#include "gameplay/prizes/PopUpPrizeBox.h"
#include "gameplay/prizes/PrizeBoxCell.h"
#include "gameplay/prizes/PrizeManager.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "platform/device/Reachability.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/Selectables.h"
#include "tests/game/ScriptedAdverts.h"
#include "tests/gameplay/BankWorld.h"
#include "tests/gameplay/ToolkitSettings.h"
#include "tests/support/UIWorld.h"

namespace {

using TBGameplay::PopUpPrizeBox;
using TBGameplay::PrizeBoxCell;
using TBGameplay::PrizeManager;
using GameSettings = TBGameSettings::GameSettings::GameSettings;
using Keys = BucketGameplaySubmodule;
using Prizes = std::vector<int>;

// Plays the prize flow from the granting of a key to the settled visit. One settings document is
// installed for each test and edited in place, while keys, visits and the place in the prize table
// are counters in the saved data that tests set before opening a box. PrizeManager reads both and
// opens the pop-up; chests, video and close button are then tapped as a player would, with frames
// stepped in between for animations and delays. Coins, cosmetic and counters are checked after the
// close, because the visit is settled there and not chest by chest.
std::shared_ptr<GameSettings> Document() {
    auto document = std::make_shared<GameSettings>();
    document->gameplaySettings = std::make_shared<GameSettings::GameplaySettings>();
    auto box = std::make_shared<GameSettings::PrizeBoxSettings>();
    box->enabled = true;
    box->giveKeyEveryX = 3;
    box->prizeOrder = std::vector<int32_t>{10, 20, 30, 40, 50};
    box->repeatLastXPrizeOrder = 2;
    box->adLocation = "more_keys";
    document->gameplaySettings->prizeBoxSettings = box;
    document->gameplaySettings->cosmeticSettings = std::make_shared<GameSettings::CosmeticSettings>();
    // Creates the empty list inside the optional and returns it, so the loop below fills the
    // document directly.
    auto& order = document->gameplaySettings->cosmeticSettings->cosmeticOrder.emplace();
    for (const char* id : {"D", "A", "B"}) {
        auto record = std::make_shared<GameSettings::CosmeticSettings::OrderableClientID>();
        record->clientID = id;
        // Taken before the push, so D, A and B get the positions 0, 1 and 2.
        record->order = static_cast<int>(order.size());
        order.push_back(record);
    }
    return document;
}

Prizes AsPrizes(const PrizeManager::Prizes& prizes) { return Prizes(prizes.begin(), prizes.end()); }

class PrizeBoxTest : public ::testing::Test {
protected:
    PrizeBoxTest() : m_document(Document()) {
        toolkittest::UseSettings(m_document);
        Content::PrizeTemplates::Register();
    }

    // Returns the installed document's own settings, not a copy, so a test can change a value
    // between two calls and the next call sees it.
    GameSettings::PrizeBoxSettings& Box() { return *m_document->gameplaySettings->prizeBoxSettings; }

    // A catalogue of D (owned from the start), A and B.
    TBGameplay::CosmeticManager& StartCatalogue() {
        // Uses the same ids as the document's cosmetic order, so that an entry of that order finds
        // its cosmetic here. The fields are filled in before the step, which lets the manager
        // start with a complete list.
        auto& manager = platform::GameObject::Create("Cosmetics").AddComponent<TBGameplay::CosmeticManager>();
        manager.m_subKey = "trains";
        for (const char* id : {"D", "A", "B"}) {
            auto cosmetic = std::make_shared<TBGameplay::CosmeticData>();
            cosmetic->clientID = id;
            cosmetic->localKey = std::string("Trains.") + id;
            manager.m_cosmetics.push_back(cosmetic);
        }
        // With D owned by default, A is the first one left to win and B the second.
        manager.m_defaultCosmetic = manager.m_cosmetics.front();
        m_world.Engine().Step();
        return manager;
    }

    // Null when no box is open, which is how the tests see that one has closed.
    static PopUpPrizeBox* Shown() { return platform::FindObjectOfType<PopUpPrizeBox>(); }

    static void TapButton(const platform::GameObject& object) {
        testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*object.GetComponent<platform::Button>()));
    }

    // Taps the next closed chests of the grid, in grid order.
    void OpenChests(PopUpPrizeBox& box, int count) {
        // Open chests are skipped without counting, so a later call goes on where the last one
        // ended. Each tap gets a frame of its own before the next chest is looked at. If fewer
        // closed chests are left than asked for, the loop simply ends.
        for (const auto& cell : box.GetCells()) {
            if (count == 0) break;
            if (cell->IsOpen()) continue;
            TapButton(cell->GetGameObject());
            m_world.Engine().Step();
            --count;
        }
    }

    toolkittest::BankWorld m_world;
    std::shared_ptr<GameSettings> m_document;
};

TEST_F(PrizeBoxTest, KeysComeOnTheirRhythmAndChestsFollowTheWrappedScaledTable) {
    struct KeyCase {
        int every;
        int level;
        bool key;
    };
    // Multiples of the interval give a key, but level 0 does not, although it divides evenly. An
    // interval of 0 or below gives none, and 0 must not be divided by.
    const KeyCase keyCases[] = {{3, 3, true}, {3, 6, true}, {3, 9, true}, {3, 0, false},
                                {3, 4, false}, {0, 3, false}, {-2, 4, false}};
    for (const KeyCase& c : keyCases) {
        Box().giveKeyEveryX = c.every;
        EXPECT_EQ(PrizeManager::WillLevelGiveKey(c.level), c.key) << "every " << c.every << ", level " << c.level;
    }
    // The loop left the interval at -2, so it is set back before keys are really given.
    Box().giveKeyEveryX = 3;
    EXPECT_FALSE(PrizeManager::TryGiveKey(4));
    EXPECT_TRUE(PrizeManager::TryGiveKey(6));
    // Of the two attempts just the one on level 6 was counted.
    EXPECT_EQ(PrizeManager::GetKeyCount(), 1);

    // One prize table with its scaling, the saved counters at the time of the call, and the nine
    // prizes that should come next.
    struct TableCase {
        const char* name;
        Prizes order;
        int repeat;
        float scalar;
        int visits;
        int start;
        Prizes expected;
    };
    // Past the end the last entries repeat. From index 9 with two repeating, the prize is 40, and
    // the third visit makes it 120. At 1.25, 10 gives 12.5 and so 12, while 30 gives 37.5 and so
    // 38. A repeat of 5 on two entries steps through places -3 to 1; those below zero are held at
    // the first, which gives 10, 10, 10, 10, 20 and then starts over.
    const TableCase tables[] = {
        {"once, then the last two repeat", {10, 20, 30, 40, 50}, 2, 1.0f, 0, 0,
         {10, 20, 30, 40, 50, 40, 50, 40, 50}},
        {"the third visit from index 9 pays three times", {10, 20, 30, 40, 50}, 2, 1.0f, 2, 9,
         {120, 150, 120, 150, 120, 150, 120, 150, 120}},
        {"scalar 1.25 rounds halves to even", {10, 30}, 1, 1.25f, 0, 0, {12, 38, 38, 38, 38, 38, 38, 38, 38}},
        {"a repeat below 1 keeps the last entry", {10, 20}, 0, 1.0f, 0, 0, {10, 20, 20, 20, 20, 20, 20, 20, 20}},
        {"a repeat beyond the table steps below the first and clamps to it", {10, 20}, 5, 1.0f, 0, 0,
         {10, 20, 10, 10, 10, 10, 20, 10, 10}},
        {"an empty table pays nothing", {}, 2, 1.0f, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"an outsized scalar saturates", {10, 20}, 1, 1e30f, 0, 0,
         {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
        {"a negative one too", {10}, 1, -1e30f, 0, 0,
         {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}},
    };
    for (const TableCase& c : tables) {
        SCOPED_TRACE(c.name);
        Box().prizeOrder = std::vector<int32_t>(c.order.begin(), c.order.end());
        Box().repeatLastXPrizeOrder = c.repeat;
        Box().prizeOrderScalar = c.scalar;
        // The earlier visits raise the payout: 2 saved visits mean that this is the third and pays
        // threefold at a scalar of 1.
        Tamble::SetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN, c.visits);
        Tamble::SetInt(Keys::PRIZE_BOX_CURRENT_INDEX, c.start);
        // Nine values, one for each chest of the grid.
        EXPECT_EQ(AsPrizes(PrizeManager::GetNextUnlocks()), c.expected);
    }
    // A table that is absent altogether behaves like an empty one and pays 0.
    Box().prizeOrder.reset();
    EXPECT_EQ(PrizeManager::GetWrappedPrize(3), 0);
}

TEST_F(PrizeBoxTest, AVisitPaysItsChestsGivesTheCosmeticAtTheFifthAndSettlesOnce) {
    auto& ads = screenstest::ScriptedAdsManager::Install();
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    TBGameplay::CosmeticManager& cosmetics = StartCatalogue();
    Box().prizeOrder = std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90};
    // Counted from zero, so 4 is the fifth chest.
    Box().cosmeticUnlockOrder = std::vector<int32_t>{4};
    // Above the visits so far, so the cosmetic waits for its position.
    Box().forceCosmeticAfterX = 5;
    // Given in milliseconds but applied in whole seconds, which the two checks of the close button
    // below depend on.
    Box().timeBeforeNoThanksAppears = 1500;
    Tamble::SetInt(Keys::PRIZE_BOX_KEYS, 2);
    int closedCallbacks = 0;
    // Without enough keys no box opens, yet the callback still runs, so a caller waiting for the
    // flow to end is not left hanging.
    EXPECT_FALSE(PrizeManager::TryDoUnlockFlow([&closedCallbacks] { ++closedCallbacks; }));
    EXPECT_EQ(closedCallbacks, 1) << "two keys: the callback at once";

    Tamble::SetInt(Keys::PRIZE_BOX_KEYS, 5);
    ASSERT_TRUE(PrizeManager::TryDoUnlockFlow([&closedCallbacks] { ++closedCallbacks; }));
    // A refusal because a box is already open does not run its callback; the count of 2 at the end
    // consists of the early refusal and the real close.
    EXPECT_FALSE(PrizeManager::TryDoUnlockFlow([&closedCallbacks] { ++closedCallbacks; })) << "one at a time";
    PopUpPrizeBox* box = Shown();
    ASSERT_NE(box, nullptr);
    // Gives the box time to finish appearing before it is tapped.
    m_world.Engine().StepSeconds(0.5f);

    // The third chest uses up the first set of keys, which brings on the offer of the video and,
    // later, the close button.
    OpenChests(*box, 3);
    EXPECT_FALSE(box->m_closeButton->activeSelf());
    m_world.Engine().StepSeconds(1.2f);
    EXPECT_TRUE(box->m_moreKeys->activeSelf());
    EXPECT_FALSE(box->m_closeButton->activeSelf()) << "1,500 ms counts as one whole second";
    // 1.7 s after the third chest the close button is there, half a second after it was still
    // missing.
    m_world.Engine().StepSeconds(0.5f);
    EXPECT_TRUE(box->m_closeButton->activeSelf());

    // This test does not hold rewards back, so the new keys are there after the next frame.
    TapButton(*box->m_moreKeys);
    m_world.Engine().Step();
    EXPECT_EQ(ads.rewardLocations, std::vector<std::string>{"more_keys"});
    EXPECT_FALSE(box->m_moreKeys->activeSelf());
    // Opens the fourth and fifth chests, the fifth being the one with the cosmetic.
    OpenChests(*box, 2);
    // The cosmetic's pop-up over the box closes by itself, and the last key
    // opens the sixth chest.
    m_world.Engine().StepSeconds(2.5f);
    OpenChests(*box, 1);
    // The cosmetic's pop-up awarded nothing.
    EXPECT_FALSE(cosmetics.HasUnlockedCosmetic("A"));

    std::vector<int> values;
    for (const auto& cell : box->GetCells()) {
        if (cell->IsOpen()) values.push_back(cell->GetPrizeValue());
    }
    // The cosmetic takes the place of the fifth prize instead of pushing it back: 50 is skipped
    // and the sixth chest holds 60.
    EXPECT_EQ(values, (std::vector<int>{10, 20, 30, 40, PrizeBoxCell::COSMETIC_VALUE, 60}));
    EXPECT_EQ(TBGameplay::SimpleBank::Instance()->Money(), 0) << "paid only when settled";

    TapButton(*box->m_closeButton);
    // A second close in the same frame, while the box still exists, must not settle the visit
    // again.
    box->OnClosePrizePopUpPressed();
    m_world.Engine().StepSeconds(1.0f);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(closedCallbacks, 2);
    // 10 + 20 + 30 + 40 + 60.
    EXPECT_EQ(TBGameplay::SimpleBank::Instance()->Money(), 160) << "the fifth prize is never paid, once";
    EXPECT_TRUE(cosmetics.HasUnlockedCosmetic("A"));
    // The award also puts the new cosmetic into use.
    EXPECT_EQ(cosmetics.GetClientIDOfCurrentCosmetic(), "A");
    // The cosmetic's chest uses up a place in the table like the others, so six opened chests move
    // the index by six.
    EXPECT_EQ(Tamble::GetInt(Keys::PRIZE_BOX_CURRENT_INDEX), 6);
    EXPECT_EQ(Tamble::GetInt(Keys::PRIZE_BOX_KEYS), 0) << "five keys settle to none";
    EXPECT_EQ(Tamble::GetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN), 1);
    // Winning a cosmetic leaves this counter at zero, while the visit without one in the test of
    // the two videos raises it to 1.
    EXPECT_EQ(Tamble::GetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC), 0);
    EXPECT_FALSE(PopUpPrizeBox::IsShowing());
}

TEST_F(PrizeBoxTest, TheForcedCosmeticComesFirstAndAllOwnedGivesCoinsOnly) {
    TBGameplay::CosmeticManager& cosmetics = StartCatalogue();
    Box().cosmeticUnlockOrder = std::vector<int32_t>{4};
    Box().forceCosmeticAfterX = 2;
    // Two visits without a cosmetic reach the limit of 2, so the cosmetic moves from the fifth
    // chest to the first.
    Tamble::SetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC, 2);
    Tamble::SetInt(Keys::PRIZE_BOX_KEYS, 3);
    ASSERT_TRUE(PrizeManager::TryDoUnlockFlow(nullptr));
    PopUpPrizeBox* box = Shown();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetNextUnlockValue(), PrizeBoxCell::COSMETIC_VALUE) << "forced on the first chest";
    // Each call goes on to the next chest's value, so this reads the second to sixth chests
    // without opening them. The fifth is among them: the forced cosmetic replaces the one due
    // there and does not come on top of it.
    for (int i = 1; i < 6; ++i) EXPECT_NE(box->GetNextUnlockValue(), PrizeBoxCell::COSMETIC_VALUE) << i;
    platform::Destroy(box->GetGameObject());
    m_world.Engine().Step();

    // With D owned from the start, these two leave nothing to win.
    cosmetics.UnlockItemWithClientID("A", false);
    cosmetics.UnlockItemWithClientID("B", false);
    // Set again so that the second box can open whatever became of the first one's keys.
    Tamble::SetInt(Keys::PRIZE_BOX_KEYS, 3);
    ASSERT_TRUE(PrizeManager::TryDoUnlockFlow(nullptr));
    box = Shown();
    ASSERT_NE(box, nullptr);
    // Covers the whole grid, including the fifth chest that would otherwise hold a cosmetic.
    for (int i = 0; i < 9; ++i) EXPECT_NE(box->GetNextUnlockValue(), PrizeBoxCell::COSMETIC_VALUE) << i;
}

TEST_F(PrizeBoxTest, AfterTwoVideosTheBoxClosesItselfWithThreeAttempts) {
    screenstest::ScriptedAdsManager::Install();
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Far above the visits made here, so that no cosmetic is forced and nine coin prizes remain.
    Box().forceCosmeticAfterX = 100;
    Box().timeBeforeNoThanksAppears = 999;
    Tamble::SetInt(Keys::PRIZE_BOX_KEYS, 3);
    ASSERT_TRUE(PrizeManager::TryDoUnlockFlow(nullptr));
    PopUpPrizeBox* box = Shown();
    ASSERT_NE(box, nullptr);
    // Each turn opens three chests and earns three more keys from a video; the last three chests
    // follow after the loop.
    for (int turn = 0; turn < 2; ++turn) {
        OpenChests(*box, 3);
        m_world.Engine().StepSeconds(0.7f);
        EXPECT_TRUE(box->m_closeButton->activeSelf()) << "999 ms is no whole second: at once";
        TapButton(*box->m_moreKeys);
        m_world.Engine().Step();
    }
    OpenChests(*box, 3);
    EXPECT_EQ(box->GetAttempts(), 3);
    EXPECT_FALSE(box->m_moreKeys->activeSelf()) << "no third video";
    m_world.Engine().StepSeconds(0.7f);
    // The box stays for a moment after the ninth chest and then closes without a tap, within the
    // next 2.5 s.
    EXPECT_NE(Shown(), nullptr);
    m_world.Engine().StepSeconds(2.5f);
    EXPECT_EQ(Shown(), nullptr);
    // The five entries make 150, and the repeating 40, 50, 40, 50 add 180.
    EXPECT_EQ(TBGameplay::SimpleBank::Instance()->Money(), 330);
    EXPECT_EQ(Tamble::GetInt(Keys::PRIZE_BOX_CURRENT_INDEX), 9);
    EXPECT_EQ(Tamble::GetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC), 1);
}

TEST_F(PrizeBoxTest, TheUnlockPopUpClosedByItsButtonAwardsAndClosesOnce) {
    TBGameplay::CosmeticManager& cosmetics = StartCatalogue();
    int unlocks = 0;
    int closeCallbacks = 0;
    // Counts the unlock events themselves, so that an award given twice would show even though the
    // cosmetic can be owned just once.
    const auto counted = TBGameplay::UnlockManager::CosmeticUnlocked.Subscribe([&unlocks](std::string) { ++unlocks; });
    auto* popUp = TBCore::UI::PopUpBase::ShowPopup<TBGameplay::PopUpCosmeticUnlock>(
        TBGameplay::PopUpCosmeticUnlock::POPUP_PATH, nullptr);
    ASSERT_NE(popUp, nullptr);
    popUp->Config(cosmetics.GetCosmeticFromClientID("A"), [&closeCallbacks] { ++closeCallbacks; }, true, true);
    m_world.Engine().StepSeconds(0.5f);
    TapButton(popUp->GetTransform().Find("Panel/CloseButton")->GetGameObject());
    // Long enough for the automatic close to have come as well, so a second award or a late
    // callback would be counted.
    m_world.Engine().StepSeconds(3.0f);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(closeCallbacks, 0) << "the button's close is not the automatic one";
    EXPECT_EQ(cosmetics.GetClientIDOfCurrentCosmetic(), "A");
    EXPECT_EQ(platform::FindObjectOfType<TBGameplay::PopUpCosmeticUnlock>(), nullptr);
}

// An animation whose end never comes, or that cannot play at all, still ends
// the wait, once.
TEST_F(PrizeBoxTest, AWaitOnAnAnimationEndsEvenWhenTheAnimationCannot) {
    platform::GameObject& object = platform::GameObject::Create("Spinner");
    auto controller = std::make_shared<platform::AnimatorController>();
    controller->AddState("Spin", 1.0f, true);
    auto& animator = object.AddComponent<platform::Animator>();
    animator.SetController(controller);
    auto& uiAnimator = object.AddComponent<TBCore::UI::UIAnimator>();
    // Connected by hand before the first frame, since the object is put together in code.
    uiAnimator.m_animator = &animator;
    uiAnimator.AddState("Spin");
    m_world.Engine().Step();

    // Stopped in its first frame, the state never ends.
    int looped = 0;
    TBGameplay::AnimationWait::Play(&uiAnimator, "Spin", uiAnimator, [&looped] { ++looped; });
    // The speed is set to zero after the wait has begun, so the wait has accepted a state that
    // then stands still.
    uiAnimator.SetAnimatorSpeed(0.0f);
    // One second short of the limit the callback must not have run yet; the 1.5 s that follow pass
    // the limit by half a second.
    m_world.Engine().StepSeconds(TBGameplay::AnimationWait::TIME_OUT - 1.0f);
    EXPECT_EQ(looped, 0);
    m_world.Engine().StepSeconds(1.5f);
    EXPECT_EQ(looped, 1);
    // Another full limit shows that the finished wait does not fire again.
    m_world.Engine().StepSeconds(TBGameplay::AnimationWait::TIME_OUT);
    EXPECT_EQ(looped, 1);

    int missing = 0;
    // No frame is stepped before the check: with a state that does not exist the callback has to
    // run inside Play itself. The same goes for the inactive object and the null animator below.
    TBGameplay::AnimationWait::Play(&uiAnimator, "NoSuchState", uiAnimator, [&missing] { ++missing; });
    EXPECT_EQ(missing, 1);
    int inactive = 0;
    object.SetActive(false);
    TBGameplay::AnimationWait::Play(&uiAnimator, "Spin", uiAnimator, [&inactive] { ++inactive; });
    EXPECT_EQ(inactive, 1);
    int none = 0;
    TBGameplay::AnimationWait::Play(nullptr, "Spin", uiAnimator, [&none] { ++none; });
    EXPECT_EQ(none, 1);
}

}  // namespace
