// The first scene's save interface: the game derives its own from it to hand
// the save store the game's buckets at start-up.
#pragma once

#include <memory>
#include <vector>

#include "core/savedata/SaveDataManager.h"
#include "platform/objects/Component.h"

namespace TBCore::Interface {

class SaveDataInterface : public platform::Component, public SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<SaveData::BucketBase>>& bucketsToAdd) override = 0;
};

}  // namespace TBCore::Interface
