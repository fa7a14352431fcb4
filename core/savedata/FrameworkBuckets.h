// The framework's own save buckets, created by the save store in this order
// before the game's. Their bucket keys and keys are the persistent format of
// the framework's saved values: never rename one.
#pragma once

#include <string>

#include "core/savedata/BucketBase.h"

namespace TBCore::SaveData {

// Shows the pattern of the buckets below: BUCKET_KEY names the stored preference, the other
// constants are the keys that AddKeys registers. BUCKET_KEY itself is not registered, as it names
// the table and not a value in it.
class BucketDevice : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_DEVICE";
    static constexpr const char* VENDOR_ID = "vendor_id";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

// All these values share one table and one changed flag, so a change to a single counter marks the
// whole set for saving.
class BucketUseStats : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_USE_STATS";
    static constexpr const char* SESSION_COUNT = "stats_session_count";
    static constexpr const char* BOOT_COUNT = "stats_boot_count";
    static constexpr const char* INSTALL_TIME = "stats_install_time";
    // Has the shape of a key plus sub-key: SESSION_COUNT with the sub-key "_this_version" would
    // land on this very entry, so that sub-key must stay unused.
    static constexpr const char* SESSION_COUNT_THIS_VERSION = "stats_session_count_this_version";
    // Stands to BOOT_COUNT as the key above does to SESSION_COUNT, with the same sub-key ruled
    // out.
    static constexpr const char* BOOT_COUNT_THIS_VERSION = "stats_boot_count_this_version";
    static constexpr const char* SESSION_FINISHED_TIME_STAMP = "stats_session_finished_time_stamp";
    // The last key with the "stats_" prefix; the ones below have none, so the prefix cannot be
    // used to pick out this bucket's values.
    static constexpr const char* ACCUMULATIVE_SESSION_TIME = "accumulative_session_time";
    static constexpr const char* TOTAL_NUMBER_OF_PLAYS = "total_number_of_plays";
    static constexpr const char* INTERSTITIALS_WATCHED = "interstitials_watched";
    static constexpr const char* CURRENT_INSTALL_VERSION = "current_install_version";
    static constexpr const char* ORIGINAL_INSTALL_VERSION = "original_install_version";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

// With a single registered key, anything further kept here needs a sub-key or a new constant that
// is also added to AddKeys.
class BucketDebug : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_DEBUG";
    static constexpr const char* DEBUGGER_SETTINGS = "debugger_settings";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

class BucketAds : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_ADS";
    static constexpr const char* ADS_WATCHED = "ads_watched";
    static constexpr const char* FREE_NO_ADS_TIME = "free_no_ads_time";
    static constexpr const char* HAS_PURCHASED_NO_ADS = "has_purchased_no_ads";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

// Values sit under the key followed by the consent id.
class BucketGDPR : public BucketBase {
public:
    // Carries no "BUCKET_" prefix, so a preference name cannot be built from a common pattern;
    // take it from GetBucketKey.
    static constexpr const char* BUCKET_KEY = "GDPR";
    // The underscore is part of the key because the sub-key follows directly: the consent id
    // "terms" gives "agreed_terms".
    static constexpr const char* AGREED = "agreed_";
    // Begins differently from AGREED, so the two full keys of one consent never meet:
    // "agreed_terms" and "time_agreed_terms".
    static constexpr const char* TIME_AGREED = "time_agreed_";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

class BucketProducts : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_PRODUCTS";
    static constexpr const char* UPGRADE_RESTORE_REQUIRED = "upgrade_restore_required";
    // The text ends in an underscore that the constant's name lacks. A look-up of the owner has to
    // include it, as the map compares exactly.
    static constexpr const char* VIDEO_REWARD_KEY = "VIDEO_REWARD_KEY_";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

// The repeat keys take the offer's object id as sub-key.
class BucketSpecialOffer : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_SPECIAL_OFFER";
    static constexpr const char* LAST_OFFER_TIME = "last_offer_time";
    // Nothing separates key and sub-key: the object id "42" gives
    // "repeat_cooldown_boots_at_last_shown42".
    static constexpr const char* REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN = "repeat_cooldown_boots_at_last_shown";
    static constexpr const char* REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN = "repeat_cooldown_sessions_at_last_shown";
    static constexpr const char* REPEAT_COOLDOWN_LAST_SHOWN_TIME = "repeat_cooldown_last_shown_time";
    // Kept per offer like the three keys above, so one offer's count says nothing about another's.
    static constexpr const char* REPEAT_SHOWN_COUNT = "repeat_shown_count";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

class BucketSubscription : public BucketBase {
public:
    // The text is plural while the class name is singular. Making them agree would look for the
    // table under a new name and leave the saved one behind.
    static constexpr const char* BUCKET_KEY = "BUCKET_SUBSCRIPTIONS";
    static constexpr const char* BOOT_POPUP_TIMES_SHOWN = "BOOT_POPUP_TIMES_SHOWN";
    static constexpr const char* BOOT_POPUP_BOOT_COUNT_LAST_SHOWN = "BOOT_POPUP_BOOT_COUNT_LAST_SHOWN";
    static constexpr const char* GAME_POPUP_TIMES_SHOWN = "GAME_POPUP_TIMES_SHOWN";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

// Most keys take the location name as sub-key.
class BucketCrossPromotion : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_CROSS_PROMOTION";
    // The stored text says "interstitial" where the constant says CROSSPROMO, so search saved data
    // by the text.
    static constexpr const char* CROSSPROMO_BOOT_COUNTER = "interstitial_boot_counter";
    static constexpr const char* CROSSPROMO_BOOT_FIRST = "interstitial_boot_first";
    // The odd spelling is in the constant only. The constant can be renamed along with its uses,
    // while the text has to stay.
    static constexpr const char* INTERSTITITAL_SHOWN_TIMESTAMP = "interstitial_shown_timestamp";
    // Saved with the bucket like the rest, so a new session begins with the old value unless its
    // user resets it.
    static constexpr const char* INTERSTITITAL_SHOWN_THIS_SESSION = "interstitial_shown_this_session";
    // The stored text says "banner" for this key and the next, where the constants say ADD.
    static constexpr const char* CROSSPROMO_ADD_FIRST = "banner_first";
    static constexpr const char* CROSSPROMO_ADD_COUNTER = "banner_counter";
    // This key and the two below use mixed case, which counts: "crosspromotionlochash" would be
    // another key.
    static constexpr const char* PROMOTION_HASH = "CrossPromotionLocHash";
    static constexpr const char* PROMOTION_INDEX = "CrossPromotionLocIndex";
    static constexpr const char* PROMOTION_DAY = "CrossPromotionLocDay";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

class BucketAudio : public BucketBase {
public:
    // Another preference name without the "BUCKET_" prefix, in mixed case.
    static constexpr const char* BUCKET_KEY = "Audio";
    static constexpr const char* MUSIC_ENABLED = "MUSIC_ENABLED";
    static constexpr const char* SFX_ENABLED = "SFX_ENABLED";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

class BucketRating : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_RATING";
    static constexpr const char* RATING_SHOWN = "RATING_SHOWN";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

class BucketHaptic : public BucketBase {
public:
    // The text holds "MANAGER", which the class name does not, so the one cannot be derived from
    // the other.
    static constexpr const char* BUCKET_KEY = "BUCKET_HAPTIC_MANAGER";
    static constexpr const char* HAPTIC_ENABLED = "haptic_enabled";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

// The group drawn for each test sits under the key followed by the test id.
class BucketClientAB : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_CLIENT_AB";
    // The test id "5" gives "AB_TEST_GROUP5", with no separator between them.
    static constexpr const char* AB_TEST_GROUP = "AB_TEST_GROUP";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

// Parked analytics records: a count, and each record's JSON under the key
// followed by its index as decimal text.
class BucketAnalyticsProviderLocalStorage : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_ANALYTICS_PROVIDER_LOCAL_STORAGE";
    // A value separate from the records: adding or removing a record does not change it, so
    // whoever writes the one must keep the other in step.
    static constexpr const char* ITEM_COUNT = "item_count";
    // Index 12 gives "item_json12". Records are found by building such keys, so the count and the
    // indices in use have to agree.
    static constexpr const char* ITEM_JSON = "item_json";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

}  // namespace TBCore::SaveData
