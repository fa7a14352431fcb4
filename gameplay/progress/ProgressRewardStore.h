// The progress toward each cosmetic that the progress-reward pop-up fills:
// whether the feature is on, the stored percent per cosmetic, how much a
// level adds, and the fill events. The game's progress-reward manager
// answers with these; the toolkit's pop-up reads and writes through them.
#pragma once

#include <string>

#include "core/events/Event.h"

namespace TBGameplay {

// How a progress-reward pop-up ended.
enum class ProgressRewardResult : int { AdRewardShown = 0, RewardRejected = 1, RewardInProgress = 2, PopupNotShown = 3 };

class ProgressRewardStore {
public:
    static constexpr float TARGET_PERCENT = 100.0f;

    using BasicDelegate = TBCore::Events::Event<>;
    using StringDelegate = TBCore::Events::Event<std::string>;
    static BasicDelegate& ItemFillStartedEvent;
    static StringDelegate& ItemFillEndedEvent;

    ProgressRewardStore() = delete;

    // False without the settings group.
    static bool IsEnabled();
    static float GetRewardProgressFromClientID(const std::string& clientID);
    static void SetNewProgressForClientID(const std::string& clientID, float progress);
    static bool HasProgressedEnoughToUnlock(const std::string& clientID);
    // The override of that level index when the table has a non-negative
    // one, else the default.
    static int GetRewardIncreaseForLevel(int levelCompletionIndex);
    static int GetDefaultReward();
    static void SendItemFillStartedEvent() { ItemFillStartedEvent.Raise(); }
    static void SendItemFillEndedEvent(const std::string& clientID) { ItemFillEndedEvent.Raise(clientID); }
};

}  // namespace TBGameplay
