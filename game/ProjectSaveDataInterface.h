// The game's save interface in the first scene: the buckets of the game's
// own saved values, created after the framework's.
#pragma once

#include <memory>
#include <vector>

#include "core/interface/SaveDataInterface.h"

class ProjectSaveDataInterface : public TBCore::Interface::SaveDataInterface {
public:
    // BucketGameplaySubmodule, BucketGameplay, BucketUpgrades, in this order.
    void CreateProjectBuckets(std::vector<std::unique_ptr<TBCore::SaveData::BucketBase>>& bucketsToAdd) override;
};
