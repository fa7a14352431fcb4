// After a won level: the next cosmetic to win and its bar, filled by what
// the level adds. A full bar gives the cosmetic for a rewarded video or for
// free, as the settings say; "no thanks" passes it over. The opener hears
// exactly one result, also when the pop-up goes without one.
#pragma once

#include <functional>
#include <string>

#include "core/ui/PopUpBase.h"
#include "gameplay/progress/ProgressRewardItem.h"
#include "gameplay/progress/ProgressRewardStore.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"

namespace TBGameplay {

class PopUpProgressReward : public platform::Cloneable<PopUpProgressReward, TBCore::UI::PopUpBase> {
public:
    using Result = ProgressRewardResult;
    using ResultCallback = std::function<void(Result)>;

    static constexpr const char* kTypeName = "TBGameplay.PopUpProgressReward";
    static constexpr const char* POPUP_PATH = "Prefabs/Popups/PopUpProgressReward";
    static constexpr float CONTINUE_DELAY = 2.0f;

    platform::Ref<ProgressRewardItem> m_progressRewardItem;
    platform::Ref<platform::GameObject> m_rewardedVideoButton;
    platform::Ref<platform::GameObject> m_noThanksButton;

    static bool IsShowing() { return s_isShowing; }

    void Config(int levelForOverride, ResultCallback callback);
    void ProgressFlowComplete(bool hasUnlocked);
    void OnRewardVideoClicked();
    void OnRewardVideoComplete();
    void AwardCosmetic(bool rewardAd);
    void OnNoThanksPressed();
    // Reports the result once, then closes.
    void CloseAndTryCallback(Result result);
    void SetUnlockID(const std::string& id) { m_unlockClientID = id; }
    bool HasReported() const { return m_reported; }

    bool AllowHardBackButtonPress() const override { return false; }
    std::string GetTypeName() const override { return kTypeName; }
    void OnDestroy() override;

    static constexpr auto References() {
        return platform::ReferenceList(&PopUpProgressReward::m_progressRewardItem,
                                       &PopUpProgressReward::m_rewardedVideoButton,
                                       &PopUpProgressReward::m_noThanksButton);
    }

private:
    platform::Routine UnlockedFlow();
    platform::Routine StillLockedFlow();

    std::string m_unlockClientID;
    ResultCallback m_levelCompleteCallback;
    bool m_reported = false;

    static inline bool s_isShowing = false;
};

}  // namespace TBGameplay
