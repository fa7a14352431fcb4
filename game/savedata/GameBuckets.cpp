/*
 * Registers the key names of the game's two buckets in the dictionary passed in, each override
 * calling the base class first.
 */
#include "game/savedata/GameBuckets.h"

using TBCore::SaveData::BucketBase;
using TBCore::SaveData::KeyBucketDict;

void BucketGameplay::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    RegisterKeys(keyBucketDict, {NEW_TRAIN, SEEN_SWAP_FTUE});
}

void BucketUpgrades::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    // A new constant in the header has to be listed here as well; declaring it registers nothing.
    RegisterKeys(keyBucketDict, {
                                    UPGRADE_LEVEL,
                                    WEAPON_TYPE,
                                    FORMATION_TYPE,
                                    CURRENT_WEAPON_COUNT,
                                    TIME_BANK,
                                    ARMY_WEAPONS,
                                });
}
