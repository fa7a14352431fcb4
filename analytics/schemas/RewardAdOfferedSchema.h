// How many rewarded adverts were offered since the last pause: joined at
// every offer and sent only when the app pauses or quits.
#pragma once

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class RewardAdOfferedSchema : public OpenSchema {
public:
    static constexpr const char* EVENT_NAME = "ad_reward_offered";

    RewardAdOfferedSchema();

    // 0 until a count is set.
    int GetOfferedCount() const;
    void SetOfferedCount(int count);
};

}  // namespace TBAnalytics::Analytics
