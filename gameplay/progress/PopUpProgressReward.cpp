/*
 * Runs the reward pop-up from the filling bar to a single result. Config hands over to the item,
 * which calls ProgressFlowComplete when its bar has stopped; that starts either the offer of the
 * cosmetic or a short wait before closing. The ways to settle end in CloseAndTryCallback, where
 * m_reported lets the first result through and turns later ones away. OnDestroy supplies a result
 * if none was given.
 */
#include "gameplay/progress/PopUpProgressReward.h"

#include <utility>

#include "analytics/AnalyticsHandler.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/tamble/Tamble.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/progress/ProgressRewardItem.h"
#include "platform/objects/GameObject.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GroupOrDefaults.h"

namespace TBGameplay {

namespace {

auto RewardSettings() {
    const auto gameplay = Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings);
    return TBGameSettings::GameSettings::GroupOrDefaults(gameplay->progressRewardSettings);
}

void SetShown(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void PopUpProgressReward::Config(int levelForOverride, ResultCallback callback) {
    // Stored before the item is configured, because the item can report PopupNotShown from within
    // its own Config.
    m_levelCompleteCallback = std::move(callback);
    // Both buttons stay hidden while the bar fills; UnlockedFlow brings them in.
    SetShown(m_rewardedVideoButton, false);
    SetShown(m_noThanksButton, false);
    if (ProgressRewardItem* item = m_progressRewardItem.Get()) {
        item->Config(levelForOverride, *this);
    } else {
        CloseAndTryCallback(Result::PopupNotShown);
    }
    s_isShowing = true;
}

void PopUpProgressReward::ProgressFlowComplete(bool hasUnlocked) {
    if (m_reported) return;
    StartRoutine(hasUnlocked ? UnlockedFlow() : StillLockedFlow());
}

platform::Routine PopUpProgressReward::UnlockedFlow() {
    SetShown(m_rewardedVideoButton, true);
    Tamble::IncreaseRewardAdOfferedCount();
    const auto settings = RewardSettings();
    // When no ad is asked for, the cosmetic is awarded at once and "no thanks" never appears.
    if (!settings->useRewardAd) {
        SetShown(m_rewardedVideoButton, false);
        AwardCosmetic(false);
        co_return;
    }
    // The setting is in milliseconds: 2500 delays the "no thanks" button by 2.5 seconds, while the
    // video button is already up.
    co_await platform::WaitForSeconds{static_cast<float>(static_cast<double>(settings->timeBeforeNoThanksShown) / 1000.0)};
    SetShown(m_noThanksButton, true);
}

platform::Routine PopUpProgressReward::StillLockedFlow() {
    // Leaves the unfinished bar on screen for a moment before the pop-up closes.
    co_await platform::WaitForSeconds{CONTINUE_DELAY};
    CloseAndTryCallback(Result::RewardInProgress);
}

void PopUpProgressReward::OnRewardVideoClicked() {
    if (m_reported) return;
    platform::Ref<PopUpProgressReward> self(this);
    // The pop-up may be gone when the ad completes, so the callback holds a reference and tests it
    // first.
    Tamble::ShowRewardAd(RewardSettings()->adLocation.value_or(""), [self] {
        if (self) self->OnRewardVideoComplete();
    }, nullptr);
}

void PopUpProgressReward::OnRewardVideoComplete() { AwardCosmetic(true); }

void PopUpProgressReward::AwardCosmetic(bool rewardAd) {
    // Keeps a second completed video, or one that ends after another result, from awarding again.
    if (m_reported) return;
    if (!m_unlockClientID.empty()) {
        if (CosmeticManager* cosmetics = CosmeticManager::Instance()) cosmetics->UnlockItemWithClientID(m_unlockClientID, true);
        if (TBCore::Brolvane::AnalyticsAccess* analytics = TBCore::Brolvane::Analytics()) {
            using Param = TBAnalytics::Analytics::AnalyticsHandler::Param;
            analytics->SendEvent("progress_reward", {Param("cosmetic_id", TBCore::Utils::JsonValue(m_unlockClientID)),
                                                     Param("reward_used", TBCore::Utils::JsonValue(rewardAd))});
        }
    }
    // The free award reports AdRewardShown too; only the analytics parameter tells the two apart.
    // This also runs when there is no ID to unlock.
    CloseAndTryCallback(Result::AdRewardShown);
}

void PopUpProgressReward::OnNoThanksPressed() {
    if (m_reported) return;
    if (CosmeticManager* cosmetics = CosmeticManager::Instance()) cosmetics->SkipItemWithClientID(m_unlockClientID);
    // Emptying the bar matters if this cosmetic comes up again: a bar left full would make
    // ProgressRewardItem::Config pass it over.
    ProgressRewardStore::SetNewProgressForClientID(m_unlockClientID, 0.0f);
    CloseAndTryCallback(Result::RewardRejected);
}

void PopUpProgressReward::CloseAndTryCallback(Result result) {
    if (m_reported) return;
    // Set before the callback runs, so a call back into this pop-up cannot report twice. The
    // callback is moved out and runs before Close.
    m_reported = true;
    if (auto callback = std::move(m_levelCompleteCallback)) callback(result);
    Close();
}

// A pop-up that goes without a result still lets the opener go on.
void PopUpProgressReward::OnDestroy() {
    s_isShowing = false;
    // After a normal close the flag is already set and the opener hears nothing more.
    if (!m_reported) {
        m_reported = true;
        if (auto callback = std::move(m_levelCompleteCallback)) callback(Result::PopupNotShown);
    }
    TBCore::UI::PopUpBase::OnDestroy();
}

}  // namespace TBGameplay
