// The progress reward: what a level adds, the bar's fill over real time, the
// shown percentage, the still-locked close and the full bar's offer.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/game/PrizeTemplates.h"
#include "core/ui/PopUpBase.h"
#include "game/results/ProgressRewardManager.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/progress/PopUpProgressReward.h"
#include "gameplay/progress/ProgressRewardItem.h"
#include "gameplay/progress/ProgressRewardStore.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "tests/gameplay/BankWorld.h"
#include "tests/gameplay/ToolkitSettings.h"

namespace {

using TBGameplay::PopUpProgressReward;
using TBGameplay::ProgressRewardResult;
using TBGameplay::ProgressRewardStore;
using GameSettings = TBGameSettings::GameSettings::GameSettings;

// Builds one settings document and three cosmetics, D, A and B, for the tests below. D is the
// default one, so A is the first cosmetic still locked, which is why the tests set and read
// progress under A.
class ProgressRewardTest : public ::testing::Test {
protected:
    ProgressRewardTest() : m_document(std::make_shared<GameSettings>()) {
        m_document->gameplaySettings = std::make_shared<GameSettings::GameplaySettings>();
        auto reward = std::make_shared<GameSettings::ProgressRewardSettings>();
        reward->isEnabled = true;
        reward->progressTowardsRewardDefault = 25;
        reward->fillLerpTime = 1000;
        reward->useRewardAd = true;
        m_document->gameplaySettings->progressRewardSettings = reward;
        m_document->gameplaySettings->cosmeticSettings = std::make_shared<GameSettings::CosmeticSettings>();
        // The order list is optional in the settings, so emplace creates it before anything can be
        // added.
        auto& order = m_document->gameplaySettings->cosmeticSettings->cosmeticOrder.emplace();
        for (const char* id : {"D", "A", "B"}) {
            auto record = std::make_shared<GameSettings::CosmeticSettings::OrderableClientID>();
            record->clientID = id;
            // The size is read before the push, so D gets order 0, A gets 1 and B gets 2.
            record->order = static_cast<int>(order.size());
            order.push_back(record);
        }
        // The fixture keeps its own pointer to the document, so a test can change a setting
        // through Reward() after this call and before the step that depends on it.
        toolkittest::UseSettings(m_document);
        Content::PrizeTemplates::Register();
        auto& manager = platform::GameObject::Create("Cosmetics").AddComponent<TBGameplay::CosmeticManager>();
        for (const char* id : {"D", "A", "B"}) {
            auto cosmetic = std::make_shared<TBGameplay::CosmeticData>();
            cosmetic->clientID = id;
            manager.m_cosmetics.push_back(cosmetic);
        }
        manager.m_defaultCosmetic = manager.m_cosmetics.front();
        // One frame runs before a test body starts, so the new manager is already in place when a
        // pop-up opens.
        m_world.Engine().Step();
    }

    GameSettings::ProgressRewardSettings& Reward() { return *m_document->gameplaySettings->progressRewardSettings; }

    // Shows the pop-up for level 0 and collects each reported result in m_results. Without an
    // override table level 0 adds the default 25, the amount that the progress tests count with.
    PopUpProgressReward& Open() {
        auto* popUp = TBCore::UI::PopUpBase::ShowPopup<PopUpProgressReward>(PopUpProgressReward::POPUP_PATH, nullptr);
        EXPECT_NE(popUp, nullptr);
        popUp->Config(0, [this](ProgressRewardResult result) { m_results.push_back(result); });
        return *popUp;
    }

    std::string Shown(PopUpProgressReward& popUp) { return popUp.m_progressRewardItem->m_progressDisplayText->GetText(); }

    toolkittest::BankWorld m_world;
    std::shared_ptr<GameSettings> m_document;
    std::vector<ProgressRewardResult> m_results;
};

TEST_F(ProgressRewardTest, TheOverrideTableAndTheShownPercentage) {
    // The table is indexed by level. Levels 0 and 1 read 10 and 20, while the -1 at level 2 means
    // no override and gives the default 25.
    Reward().progressTowardsRewardOverride = std::vector<int32_t>{10, 20, -1};
    // Pairs of level and expected increase. Level 7 lies past the end of the table and level -1
    // before its start, and both fall back to 25.
    const int expected[][2] = {{0, 10}, {1, 20}, {2, 25}, {7, 25}, {-1, 25}};
    for (const auto& c : expected) EXPECT_EQ(ProgressRewardStore::GetRewardIncreaseForLevel(c[0]), c[1]) << c[0];

    PopUpProgressReward& popUp = Open();
    TBGameplay::ProgressRewardItem& item = *popUp.m_progressRewardItem;
    // Halves round to the even number: 62.5 shows as 62 and 63.5 as 64. Plain rounding up would
    // show 63 for the first.
    item.UpdateDisplay(62.5f);
    EXPECT_EQ(Shown(popUp), "62%");
    item.UpdateDisplay(63.5f);
    EXPECT_EQ(Shown(popUp), "64%");
    // Progress counts from 0 to 100, and exactly 100 is already enough to unlock.
    ProgressRewardStore::SetNewProgressForClientID("A", 100.0f);
    EXPECT_TRUE(ProgressRewardStore::HasProgressedEnoughToUnlock("A"));
}

TEST_F(ProgressRewardTest, FortyAndTwentyFiveFillOverARealSecondThenCloseStillLocked) {
    // The saved progress has to be set before the pop-up opens, because the bar starts from it: 40
    // now, and 40 + 25 = 65 at the end.
    ProgressRewardStore::SetNewProgressForClientID("A", 40.0f);
    PopUpProgressReward& popUp = Open();
    EXPECT_EQ(Shown(popUp), "40%");
    m_world.Engine().StepSeconds(0.5f);
    m_world.Engine().StepSeconds(0.5f);
    const float halfway = popUp.m_progressRewardItem->GetCurrentProgress();
    // After one second the bar must be under way but not finished. The bounds lie well inside 40
    // to 65, so they leave room for a fill that does not begin in the very first frame.
    EXPECT_GT(halfway, 45.0f);
    EXPECT_LT(halfway, 60.0f);
    m_world.Engine().StepSeconds(0.6f);
    // The comparison is exact, so the fill has to land on 65 and not merely come near it.
    EXPECT_EQ(ProgressRewardStore::GetRewardProgressFromClientID("A"), 65.0f);
    EXPECT_EQ(Shown(popUp), "65%");
    // A full stop of the bar is not yet a result. The pop-up stays for a while, and
    // RewardInProgress arrives within the next 2.1 seconds.
    EXPECT_TRUE(m_results.empty());
    m_world.Engine().StepSeconds(2.1f);
    EXPECT_EQ(m_results, std::vector<ProgressRewardResult>{ProgressRewardResult::RewardInProgress});
    // The result comes before the pop-up is gone, so closing gets another second before IsShowing
    // is checked.
    m_world.Engine().StepSeconds(1.0f);
    EXPECT_FALSE(PopUpProgressReward::IsShowing());
}

TEST_F(ProgressRewardTest, NinetyReachesAHundredAndOffersTheVideoThenNoThanksSkipsIt) {
    // No fill time, so the 0.6 seconds below need not cover a one-second fill.
    Reward().fillLerpTime = 0;
    Reward().timeBeforeNoThanksShown = 1000;
    // 90 + 25 would be 115, so this start value exercises the cap at 100.
    ProgressRewardStore::SetNewProgressForClientID("A", 90.0f);
    PopUpProgressReward& popUp = Open();
    m_world.Engine().StepSeconds(0.6f);
    EXPECT_EQ(ProgressRewardStore::GetRewardProgressFromClientID("A"), 100.0f) << "stops at 100";
    // The offer appears in stages: first the video button, then, after the delay of 1000 set
    // above, the button that declines it.
    m_world.Engine().StepSeconds(1.2f);
    EXPECT_TRUE(popUp.m_rewardedVideoButton->activeSelf());
    m_world.Engine().StepSeconds(1.2f);
    ASSERT_TRUE(popUp.m_noThanksButton->activeSelf());
    popUp.OnNoThanksPressed();
    // The second press and the award after it must change nothing, because the first press has
    // already settled the outcome.
    popUp.OnNoThanksPressed();
    popUp.AwardCosmetic(false);
    EXPECT_EQ(m_results, std::vector<ProgressRewardResult>{ProgressRewardResult::RewardRejected}) << "one result";
    EXPECT_TRUE(TBGameplay::CosmeticManager::Instance()->HasSkippedCosmetic("A"));
    // Declining marks A as skipped and also returns its progress to zero, so the full bar is not
    // kept.
    EXPECT_EQ(ProgressRewardStore::GetRewardProgressFromClientID("A"), 0.0f);
}

TEST_F(ProgressRewardTest, APopUpGoneWithoutAResultReportsNotShown) {
    PopUpProgressReward& popUp = Open();
    // Nothing has been reported when the object is destroyed. The callback still has to hear one
    // result, or a caller waiting for it would never go on.
    platform::Destroy(popUp.GetGameObject());
    m_world.Engine().Step();
    EXPECT_EQ(m_results, std::vector<ProgressRewardResult>{ProgressRewardResult::PopupNotShown});
}

TEST_F(ProgressRewardTest, WithoutTheVideoAFullBarGivesTheCosmeticForFree) {
    Reward().useRewardAd = false;
    // 80 + 25 passes 100, so the bar fills completely within this one level.
    ProgressRewardStore::SetNewProgressForClientID("A", 80.0f);
    Open();
    m_world.Engine().StepSeconds(3.0f);
    // The result is AdRewardShown although the video is switched off, so callers cannot take it as
    // proof that a video played.
    EXPECT_EQ(m_results, std::vector<ProgressRewardResult>{ProgressRewardResult::AdRewardShown});
    EXPECT_TRUE(TBGameplay::CosmeticManager::Instance()->HasUnlockedCosmetic("A"));
    // The cosmetic is put on as well as unlocked: A replaces the default D as the current one.
    EXPECT_EQ(TBGameplay::CosmeticManager::Instance()->GetClientIDOfCurrentCosmetic(), "A");
}

TEST_F(ProgressRewardTest, TheLevelEndHearsNotShownWhenNothingCanOpen) {
    std::vector<ProgressRewardResult> heard;
    // Captures by reference, so the three calls below append to the same list.
    auto hear = [&heard](ProgressRewardResult result) { heard.push_back(result); };
    // This pop-up is left open, so the flow started next finds one already showing and must answer
    // at once.
    Open();
    ProgressRewardManager::TryDoUnlockFlow(1, hear);
    EXPECT_EQ(heard, std::vector<ProgressRewardResult>{ProgressRewardResult::PopupNotShown}) << "one at a time";

    Reward().isEnabled = false;
    ProgressRewardManager::TryDoUnlockFlow(1, hear);
    Reward().isEnabled = true;
    // With D as the default and A and B unlocked, none of the three cosmetics is left to win.
    TBGameplay::CosmeticManager::Instance()->UnlockItemWithClientID("A", false);
    TBGameplay::CosmeticManager::Instance()->UnlockItemWithClientID("B", false);
    ProgressRewardManager::TryDoUnlockFlow(1, hear);
    // Three calls give three entries, one answer per call. The answers are there without a frame
    // in between.
    EXPECT_EQ(heard, std::vector<ProgressRewardResult>(3, ProgressRewardResult::PopupNotShown));
}

}  // namespace
