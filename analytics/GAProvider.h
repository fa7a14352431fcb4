// The named-event provider of the game-analytics service: it reports level
// progression, and a fixed design event for advert events.
#pragma once

#include "analytics/Provider.h"

namespace TBAnalytics::Analytics {

class GAProvider final : public Provider {
public:
    static constexpr const char* NAME = "GA";
    static constexpr const char* AD_DESIGN_EVENT_ID = "Marrowgate:RevovirEzavov";

    // Asks the SDK to initialise.
    GAProvider();

    void SendProgressionEvent(int levelNumber, int stageNumber, ProgressPhase progressPhase,
                              ProgressState progressState, int score) override;
    void LogAdEventInternal(const std::string& eventName) override;
};

}  // namespace TBAnalytics::Analytics
