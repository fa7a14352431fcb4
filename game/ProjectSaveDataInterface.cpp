/*
 * Appends the buckets of the game's own saved values to the caller's list, which owns them from
 * then on through unique pointers.
 */
#include "game/ProjectSaveDataInterface.h"

#include "game/savedata/GameBuckets.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"

void ProjectSaveDataInterface::CreateProjectBuckets(
    std::vector<std::unique_ptr<TBCore::SaveData::BucketBase>>& bucketsToAdd) {
    bucketsToAdd.push_back(std::make_unique<BucketGameplaySubmodule>());
    bucketsToAdd.push_back(std::make_unique<BucketGameplay>());
    bucketsToAdd.push_back(std::make_unique<BucketUpgrades>());
}
