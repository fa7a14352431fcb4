/*
 * Registers the toolkit's saved-value keys with the save system, on top of those the base bucket
 * adds.
 */
#include "gameplay/savedata/BucketGameplaySubmodule.h"

using TBCore::SaveData::BucketBase;
using TBCore::SaveData::KeyBucketDict;

// A key constant added to the class has to be listed here as well to be registered with this
// bucket. What gets registered is the string, not the constant's name: UPGRADE_AFFORD_COUNT enters
// as "upgrade_afford_cost". Sub-keys such as upgrade names are not listed, only the key they
// belong to.
void BucketGameplaySubmodule::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    RegisterKeys(keyBucketDict, {
                                    SIMPLE_BANK_MONEY,
                                    PROGRESS_MANAGER_LEVEL,
                                    PROGRESS_MANAGER_STAGE,
                                    UPGRADE_MANAGER_UPGRADE,
                                    WHILE_AWAY_TIME_STAMP,
                                    UPGRADE_PURCHASED,
                                    UPGRADE_UNAFFORD_COUNT,
                                    UNLOCKED_ITEMS,
                                    SKIPPED_ITEMS,
                                    CURRENT_COSMETIC_ITEM,
                                    PRIZE_BOX_KEYS,
                                    PRIZE_BOX_CURRENT_INDEX,
                                    PROGRESS_REWARD_CURRENT_PERCENT,
                                    SEEN_COSMETICS,
                                    DOUBLE_BUTTON_IGNORE_COUNT,
                                    VISITS_TO_PRIZE_BOX_SCREEN,
                                    COSMETIC_UNLOCK_INDEX,
                                    VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC,
                                    UPGRADE_AFFORD_COUNT,
                                });
}
