/*
 * Registers the fixed keys of each framework bucket in the shared key map. Every AddKeys hands its
 * list to RegisterKeys, which adds the keys in the order listed with that bucket as owner. A
 * constant missing from its list has no owner in the map, so a new key has to be added both to the
 * class and to the list here.
 */
#include "core/savedata/FrameworkBuckets.h"

namespace TBCore::SaveData {

void BucketDevice::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {VENDOR_ID});
}

// The map compares whole texts, so "stats_session_count" and "stats_session_count_this_version"
// are two separate keys although one begins with the other.
void BucketUseStats::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {
                                    SESSION_COUNT,
                                    BOOT_COUNT,
                                    INSTALL_TIME,
                                    SESSION_COUNT_THIS_VERSION,
                                    BOOT_COUNT_THIS_VERSION,
                                    SESSION_FINISHED_TIME_STAMP,
                                    ACCUMULATIVE_SESSION_TIME,
                                    TOTAL_NUMBER_OF_PLAYS,
                                    INTERSTITIALS_WATCHED,
                                    CURRENT_INSTALL_VERSION,
                                    ORIGINAL_INSTALL_VERSION,
                                });
}

void BucketDebug::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {DEBUGGER_SETTINGS});
}

void BucketAds::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {
                                    ADS_WATCHED,
                                    FREE_NO_ADS_TIME,
                                    HAS_PURCHASED_NO_ADS,
                                });
}

// Only the stems are registered. A full key with its consent id is not in the map, so the owner
// has to be looked up by the stem.
void BucketGDPR::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {
                                    AGREED,
                                    TIME_AGREED,
                                });
}

void BucketProducts::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {
                                    UPGRADE_RESTORE_REQUIRED,
                                    VIDEO_REWARD_KEY,
                                });
}

// One registration of each repeat key covers every offer, since the object id is not part of the
// registered key.
void BucketSpecialOffer::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {
                                    LAST_OFFER_TIME,
                                    REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN,
                                    REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN,
                                    REPEAT_COOLDOWN_LAST_SHOWN_TIME,
                                    REPEAT_SHOWN_COUNT,
                                });
}

void BucketSubscription::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {
                                    BOOT_POPUP_TIMES_SHOWN,
                                    BOOT_POPUP_BOOT_COUNT_LAST_SHOWN,
                                    GAME_POPUP_TIMES_SHOWN,
                                });
}

// A clash is decided by the texts and not by the constants' names: CROSSPROMO_BOOT_COUNTER
// registers "interstitial_boot_counter", and CROSSPROMO_ADD_COUNTER registers "banner_counter".
void BucketCrossPromotion::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {
                                    CROSSPROMO_BOOT_COUNTER,
                                    CROSSPROMO_BOOT_FIRST,
                                    INTERSTITITAL_SHOWN_TIMESTAMP,
                                    INTERSTITITAL_SHOWN_THIS_SESSION,
                                    CROSSPROMO_ADD_FIRST,
                                    CROSSPROMO_ADD_COUNTER,
                                    PROMOTION_HASH,
                                    PROMOTION_INDEX,
                                    PROMOTION_DAY,
                                });
}

// Ownership spans all buckets that share the map, so "MUSIC_ENABLED" can belong to this one alone,
// even though each bucket stores its values in a table of its own.
void BucketAudio::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {
                                    MUSIC_ENABLED,
                                    SFX_ENABLED,
                                });
}

void BucketRating::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {RATING_SHOWN});
}

void BucketHaptic::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {HAPTIC_ENABLED});
}

// Tests can come and go without a change here, because their ids never reach the map.
void BucketClientAB::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {AB_TEST_GROUP});
}

// The list stays at two keys however many records are parked.
void BucketAnalyticsProviderLocalStorage::AddKeys(KeyBucketDict& keyBucketDict) {
    RegisterKeys(keyBucketDict, {
                                    ITEM_COUNT,
                                    ITEM_JSON,
                                });
}

}  // namespace TBCore::SaveData
