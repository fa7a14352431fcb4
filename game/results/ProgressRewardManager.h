// The game's side of the progress reward: whether it is on, what a level
// adds, the stored progress per cosmetic, and whether to open the pop-up at
// the end of a won level. The stored values are the toolkit's.
#pragma once

#include <functional>
#include <string>

#include "core/utils/behaviours/MonoSingleton.h"
#include "gameplay/progress/ProgressRewardStore.h"

class ProgressRewardManager : public TBCore::Utils::MonoSingleton<ProgressRewardManager> {
public:
    using Result = TBGameplay::ProgressRewardResult;
    using Store = TBGameplay::ProgressRewardStore;

    static constexpr const char* kTypeName = "ProgressRewardManager";
    static constexpr float TARGET_PERCENT = Store::TARGET_PERCENT;

    void Init() override {}

    static bool IsEnabled() { return Store::IsEnabled(); }
    static float GetRewardProgressFromClientID(const std::string& id) { return Store::GetRewardProgressFromClientID(id); }
    static void SetNewProgressForClientID(const std::string& id, float progress) {
        Store::SetNewProgressForClientID(id, progress);
    }
    static bool HasProgressedEnoughToUnlock(const std::string& id) { return Store::HasProgressedEnoughToUnlock(id); }
    static void UserSkippedReward(const std::string& id) { Store::SetNewProgressForClientID(id, 0.0f); }
    static int GetRewardIncreaseForLevel(int levelCompletionIndex) {
        return Store::GetRewardIncreaseForLevel(levelCompletionIndex);
    }
    static int GetDefaultReward() { return Store::GetDefaultReward(); }

    // Calls back exactly once: at once with PopupNotShown when nothing opens
    // (every cosmetic owned, the feature off, a pop-up already showing or
    // none could be made), else when the pop-up ends.
    static void TryDoUnlockFlow(int levelForOverride, std::function<void(Result)> callback);
};
