// The game's own save buckets, created by the save store after the
// framework's, in this order. Their bucket keys and keys are the persistent
// format of the game's saved values: never rename one.
#pragma once

#include <string>

#include "core/savedata/BucketBase.h"

// The game's own flags of the train swap.
class BucketGameplay : public TBCore::SaveData::BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_GAMEPLAY";
    static constexpr const char* NEW_TRAIN = "new_train";
    static constexpr const char* SEEN_SWAP_FTUE = "seen_swap_ftue";

    void AddKeys(TBCore::SaveData::KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

// Registered only, so that no other bucket can take these names.
class BucketUpgrades : public TBCore::SaveData::BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_UPGRADES";
    static constexpr const char* UPGRADE_LEVEL = "upgrade_level";
    static constexpr const char* WEAPON_TYPE = "weapon_type";
    static constexpr const char* FORMATION_TYPE = "formation_type";
    static constexpr const char* CURRENT_WEAPON_COUNT = "current_weapon_count";
    static constexpr const char* TIME_BANK = "time_bank";
    static constexpr const char* ARMY_WEAPONS = "army_weapons";

    void AddKeys(TBCore::SaveData::KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};
