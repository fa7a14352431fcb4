// The progress-reward pop-up's bar and picture: chooses the next cosmetic,
// fills its bar by what the level adds over real time and tells the pop-up
// whether the bar reached 100.
#pragma once

#include <memory>
#include <string>

#include "core/ui/UIAnimator.h"
#include "gameplay/cosmetics/CosmeticData.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Graphics.h"

namespace TBGameplay {

// A forward declaration is enough here, because the class is used just through a reference and a
// Ref in this header.
class PopUpProgressReward;

class ProgressRewardItem : public platform::Cloneable<ProgressRewardItem> {
public:
    static constexpr const char* kTypeName = "TBGameplay.ProgressRewardItem";
    static constexpr const char* UNLOCKED_ANIM = "Unlocked";
    static constexpr const char* STILL_LOCKED_ANIM = "StillLocked";
    static constexpr float LERP_WAIT = 0.5f;
    static constexpr int BURST_PULSES = 15;
    static constexpr float BURST_GAP = 0.1f;

    platform::Ref<platform::Image> m_displayImage;
    platform::Ref<platform::Image> m_fillImageDisplay;
    // Optional.
    platform::Ref<platform::Image> m_fillImageBar;
    platform::Ref<platform::Text> m_progressDisplayText;
    platform::Ref<TBCore::UI::UIAnimator> m_uiAnimator;
    // One argument: the rounded percentage.
    std::string m_percentageFormat = "{0}%";

    void Config(int levelForOverride, PopUpProgressReward& popUp);
    void GetUnlockData();
    void UpdateDisplay(float percentage);
    // Reads 0 until a progress value has been stored.
    float GetCurrentProgress() const { return m_currentProgress; }
    // Hands out a reference to the member itself, so a caller that must keep the cosmetic after
    // the item changes has to copy the shared_ptr. Empty until a cosmetic is assigned.
    const std::shared_ptr<CosmeticData>& GetCosmeticData() const { return m_cosmeticData; }

    static constexpr auto References() {
        // The pop-up is left out of this list because it reaches the item through Config.
        return platform::ReferenceList(&ProgressRewardItem::m_displayImage, &ProgressRewardItem::m_fillImageDisplay,
                                       &ProgressRewardItem::m_fillImageBar, &ProgressRewardItem::m_progressDisplayText,
                                       &ProgressRewardItem::m_uiAnimator);
    }

private:
    // A routine can wait midway, so values it relies on may have changed when it resumes.
    platform::Routine Fill();
    void FillEnded();

    // A Ref reads null once its object is destroyed, so check it after a wait.
    platform::Ref<PopUpProgressReward> m_progressRewardPopup;
    // Shared ownership keeps the cosmetic alive while the item holds it.
    std::shared_ptr<CosmeticData> m_cosmeticData;
    float m_currentProgress = 0.0f;
    int m_levelForOverride = 0;
};

}  // namespace TBGameplay
