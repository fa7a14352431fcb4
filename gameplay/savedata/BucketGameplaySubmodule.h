// The toolkit's save bucket, created by the game's save interface ahead of
// the game's own. Its bucket key and keys are the persistent format of the
// toolkit's saved values: never rename one.
#pragma once

#include <string>

#include "core/savedata/BucketBase.h"

// The toolkit's values: bank, upgrades, offline stamp, cosmetics, prize
// boxes, progress rewards, reward buttons.
class BucketGameplaySubmodule : public TBCore::SaveData::BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_GAMEPLAYSUBMODULE";
    static constexpr const char* SIMPLE_BANK_MONEY = "simple_bank_money";
    static constexpr const char* PROGRESS_MANAGER_LEVEL = "progress_manager_level";
    static constexpr const char* PROGRESS_MANAGER_STAGE = "progress_manager_stage";
    // Sub-key: the upgrade name.
    static constexpr const char* UPGRADE_MANAGER_UPGRADE = "upgrade_manager_upgrade";
    static constexpr const char* WHILE_AWAY_TIME_STAMP = "while_away_time_stamp";
    // Sub-key: the upgrade name.
    static constexpr const char* UPGRADE_PURCHASED = "upgrade_purchased";
    // Sub-key: the upgrade name.
    static constexpr const char* UPGRADE_UNAFFORD_COUNT = "upgrade_unafford_cost";
    // Sub-key: the catalogue's key, as are the other cosmetic lists.
    static constexpr const char* UNLOCKED_ITEMS = "unlocked_items";
    static constexpr const char* SKIPPED_ITEMS = "skipped_items";
    static constexpr const char* CURRENT_COSMETIC_ITEM = "current_cosmetic";
    static constexpr const char* PRIZE_BOX_KEYS = "prize_box_keys";
    static constexpr const char* PRIZE_BOX_CURRENT_INDEX = "prize_box_current_index";
    // Sub-key: the cosmetic's client id.
    static constexpr const char* PROGRESS_REWARD_CURRENT_PERCENT = "progress_reward_current_progress";
    static constexpr const char* SEEN_COSMETICS = "seen_cosmetics";
    // Sub-key: the earnings type of the reward buttons.
    static constexpr const char* DOUBLE_BUTTON_IGNORE_COUNT = "double_button_ignore_count";
    static constexpr const char* VISITS_TO_PRIZE_BOX_SCREEN = "visits_to_prize_box_screen";
    static constexpr const char* COSMETIC_UNLOCK_INDEX = "cosmetic_unlock_index";
    static constexpr const char* VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC = "visits_to_prize_box_screen_no_cosmetic";
    // Sub-key: the upgrade name.
    static constexpr const char* UPGRADE_AFFORD_COUNT = "upgrade_afford_cost";

    void AddKeys(TBCore::SaveData::KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};
