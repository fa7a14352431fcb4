#include "game/ProjectSaveDataInterface.h"

void ProjectSaveDataInterface::CreateProjectBuckets(
    std::vector<std::unique_ptr<TBCore::SaveData::BucketBase>>& /*bucketsToAdd*/) {}
