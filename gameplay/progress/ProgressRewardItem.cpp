/*
 * Picks the next cosmetic, animates its bar by what the level adds, and saves the new progress.
 * Config loads the data and starts Fill, which ends in FillEnded; from there the owning pop-up
 * gets the cosmetic's ID and learns whether it is unlocked. m_cosmeticData and m_currentProgress
 * are shared along this path, and Fill starts only when there is a cosmetic.
 */
#include "gameplay/progress/ProgressRewardItem.h"

#include <algorithm>
#include <cmath>

#include "core/facade/Brolvane.h"
#include "core/facade/HapticsAccess.h"
#include "core/tamble/Tamble.h"
#include "core/utils/formats/Format.h"
#include "core/utils/json/JsonValue.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/prizes/AnimationWait.h"
#include "gameplay/progress/PopUpProgressReward.h"
#include "gameplay/progress/ProgressRewardStore.h"
#include "platform/frame/Time.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GroupOrDefaults.h"

namespace TBGameplay {

void ProgressRewardItem::Config(int levelForOverride, PopUpProgressReward& popUp) {
    m_levelForOverride = levelForOverride;
    m_progressRewardPopup.Reset(&popUp);
    GetUnlockData();
    // A bar filled on an earlier visit and never settled passes that
    // cosmetic over, once.
    if (m_cosmeticData != nullptr && m_currentProgress >= ProgressRewardStore::TARGET_PERCENT) {
        if (CosmeticManager* cosmetics = CosmeticManager::Instance()) cosmetics->SkipItemWithClientID(m_cosmeticData->clientID);
        ProgressRewardStore::SetNewProgressForClientID(m_cosmeticData->clientID, 0.0f);
        // Read again because skipping can change which cosmetic is next, and its progress has to
        // match.
        GetUnlockData();
    }
    if (m_cosmeticData == nullptr) {
        // With no cosmetic to show, the opener gets its result at once and no fill starts.
        popUp.CloseAndTryCallback(ProgressRewardResult::PopupNotShown);
        return;
    }
    if (platform::Image* image = m_displayImage.Get()) image->SetSprite(m_cosmeticData->displayImage);
    // Shows the stored progress during the wait at the start of Fill.
    UpdateDisplay(m_currentProgress);
    StartRoutine(Fill());
}

// Sets the cosmetic and its progress together, so the bar cannot show one item's progress for
// another; without a cosmetic the progress is 0.
void ProgressRewardItem::GetUnlockData() {
    const CosmeticManager* cosmetics = CosmeticManager::Instance();
    m_cosmeticData = cosmetics != nullptr ? cosmetics->GetNextUnlock(false) : nullptr;
    m_currentProgress =
        m_cosmeticData != nullptr ? ProgressRewardStore::GetRewardProgressFromClientID(m_cosmeticData->clientID) : 0.0f;
}

void ProgressRewardItem::UpdateDisplay(float percentage) {
    if (platform::Text* text = m_progressDisplayText.Get()) {
        // Halves go to the even integer; a stored value out of all reason shows clamped.
        const double rounded = std::isnan(percentage) ? 0.0 : std::clamp(std::nearbyint(static_cast<double>(percentage)), -1e9, 1e9);
        text->SetText(TBCore::Utils::Format::Composite(
            m_percentageFormat, {TBCore::Utils::JsonValue(static_cast<int64_t>(rounded))}));
    }
    // Fill amounts are fractions: 25 percent gives the bar 0.25 and the overlay the remaining
    // 0.75.
    if (platform::Image* bar = m_fillImageBar.Get()) bar->SetFillAmount(percentage / 100.0f);
    if (platform::Image* overlay = m_fillImageDisplay.Get()) overlay->SetFillAmount(1.0f - percentage / 100.0f);
}

platform::Routine ProgressRewardItem::Fill() {
    co_await platform::WaitForSeconds{LERP_WAIT};
    ProgressRewardStore::SendItemFillStartedEvent();
    const auto gameplay = Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings);
    const auto settings = TBGameSettings::GameSettings::GroupOrDefaults(gameplay->progressRewardSettings);
    // The setting is in milliseconds, so 1500 fills for 1.5 seconds.
    const float seconds = static_cast<float>(static_cast<double>(settings->fillLerpTime) / 1000.0);
    const float start = m_currentProgress;
    // The sum is capped at the target, so an increase larger than the gap does not carry over to
    // the next cosmetic.
    const float target = std::min(start + static_cast<float>(ProgressRewardStore::GetRewardIncreaseForLevel(m_levelForOverride)),
                                  ProgressRewardStore::TARGET_PERCENT);
    float timer = 0.0f;
    // A duration of 0 or less skips the loop and with it the division by seconds.
    while (seconds > 0.0f && timer < seconds) {
        co_await platform::NextFrame{};
        // Unscaled time keeps the bar moving when game time is slowed or paused.
        timer += platform::Time::unscaledDeltaTime();
        // Interpolates from the fixed start, not from the last frame: from 20 to 60, half the time
        // gives 40. The min stops a long last frame from overshooting.
        m_currentProgress = start + (target - start) * std::min(timer / seconds, 1.0f);
        UpdateDisplay(m_currentProgress);
    }
    // Sets the exact target, also when the loop was skipped, so the value saved next is free of
    // interpolation rounding.
    m_currentProgress = target;
    UpdateDisplay(m_currentProgress);
    FillEnded();
}

void ProgressRewardItem::FillEnded() {
    const std::string id = m_cosmeticData->clientID;
    // Saved before the unlock check, which looks the progress up by ID, and before the pop-up is
    // tested, so progress is kept even if the pop-up has gone.
    ProgressRewardStore::SetNewProgressForClientID(id, m_currentProgress);
    ProgressRewardStore::SendItemFillEndedEvent(id);
    const bool hasUnlocked = ProgressRewardStore::HasProgressedEnoughToUnlock(id);
    PopUpProgressReward* popUp = m_progressRewardPopup.Get();
    if (popUp == nullptr) return;
    // Must come before ProgressFlowComplete, since the free award can follow at once and uses this
    // ID.
    popUp->SetUnlockID(id);
    if (!hasUnlocked) {
        // The closing delay starts here, and the locked animation plays while it runs.
        popUp->ProgressFlowComplete(false);
        if (TBCore::UI::UIAnimator* anim = m_uiAnimator.Get()) anim->PlayAnimation(STILL_LOCKED_ANIM);
        return;
    }
    if (TBCore::Brolvane::HapticsAccess* haptics = TBCore::Brolvane::Haptics()) {
        haptics->TriggerBurst(BURST_PULSES, BURST_GAP, TBHaptics::Haptics::HapticType::MEDIUM, false);
    }
    platform::Ref<PopUpProgressReward> owner(popUp);
    // The offer waits for the unlock animation; the pop-up is tested again because it may have
    // gone by then.
    AnimationWait::Play(m_uiAnimator.Get(), UNLOCKED_ANIM, *this, [owner] {
        if (owner) owner->ProgressFlowComplete(true);
    });
}

}  // namespace TBGameplay
