// A placement as a network reports it with a reward or a click.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace TBAds::Ads {

class AdPlacement {
public:
    AdPlacement(std::string placementName, std::string rewardName, int32_t rewardAmount)
        : rewardName(std::move(rewardName)), rewardAmount(rewardAmount), placementName(std::move(placementName)) {}

    const std::string& getRewardName() const { return rewardName; }
    int32_t getRewardAmount() const { return rewardAmount; }
    const std::string& getPlacementName() const { return placementName; }
    // "placement : reward : amount".
    std::string ToString() const {
        return placementName + " : " + rewardName + " : " + std::to_string(rewardAmount);
    }

private:
    std::string rewardName;
    int32_t rewardAmount;
    std::string placementName;
};

}  // namespace TBAds::Ads
