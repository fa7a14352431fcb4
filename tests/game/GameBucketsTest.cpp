// The game's save buckets as the first scene's save interface hands them to
// the save store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/savedata/FrameworkBuckets.h"
#include "core/tamble/Tamble.h"
#include "game/savedata/GameBuckets.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "tests/gameplay/ToolkitWorld.h"

namespace {

// One expected pairing: the saved key and the name of the bucket that must claim it.
struct KeyCase {
    const char* key;
    const char* bucket;
};

TEST(GameBuckets, EveryKeyBelongsToItsBucketAndTheBucketsComeAfterTheFrameworksInOrder) {
    toolkittest::ToolkitWorld world;
    // The keys are spelled out here instead of taken from the bucket constants, so a changed
    // spelling, which would orphan values in existing saves, fails this test.
    const std::vector<const char*> submodule = {
        "simple_bank_money", "progress_manager_level", "progress_manager_stage", "upgrade_manager_upgrade",
        "while_away_time_stamp", "upgrade_purchased", "upgrade_unafford_cost", "unlocked_items", "skipped_items",
        "current_cosmetic", "prize_box_keys", "prize_box_current_index", "progress_reward_current_progress",
        "seen_cosmetics", "double_button_ignore_count", "visits_to_prize_box_screen", "cosmetic_unlock_index",
        "visits_to_prize_box_screen_no_cosmetic", "upgrade_afford_cost"};
    std::vector<KeyCase> cases;
    for (const char* key : submodule) cases.push_back({key, "BUCKET_GAMEPLAYSUBMODULE"});
    for (const char* key : {"new_train", "seen_swap_ftue"}) cases.push_back({key, "BUCKET_GAMEPLAY"});
    for (const char* key : {"upgrade_level", "weapon_type", "formation_type", "current_weapon_count", "time_bank",
                            "army_weapons"}) {
        cases.push_back({key, "BUCKET_UPGRADES"});
    }
    for (const KeyCase& c : cases) {
        const TBCore::SaveData::BucketBase* bucket = world.Store().GetBucketForKey(c.key);
        // The next line dereferences the bucket, so the test stops at the first key that no bucket
        // claims and names it.
        ASSERT_NE(bucket, nullptr) << c.key;
        EXPECT_EQ(bucket->GetBucketKey(), c.bucket) << c.key;
    }

    const auto buckets = world.Store().GetBuckets();
    // The size is unsigned: with two buckets, size() - 3 would wrap to a huge index, so the count
    // is checked before the last three are read.
    ASSERT_GE(buckets.size(), 3u);
    // Positions are counted from the end, so the number of framework buckets ahead of these three
    // does not matter.
    EXPECT_EQ(buckets[buckets.size() - 3]->GetBucketKey(), BucketGameplaySubmodule::BUCKET_KEY);
    EXPECT_EQ(buckets[buckets.size() - 2]->GetBucketKey(), BucketGameplay::BUCKET_KEY);
    EXPECT_EQ(buckets[buckets.size() - 1]->GetBucketKey(), BucketUpgrades::BUCKET_KEY);
}

TEST(GameBuckets, ValuesLandInTheirBucketUnderKeyAndSubKeyAndSurviveASave) {
    toolkittest::ToolkitWorld world;
    Tamble::SetInt(BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT, 3, "offline");
    Tamble::SetBool(BucketGameplay::NEW_TRAIN, true);
    // The bucket is looked up by the bare key, while the value inside it is stored under key and
    // sub-key joined with no separator: double_button_ignore_count plus offline.
    const auto* submodule = world.Store().GetBucketForKey(BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT);
    EXPECT_NE(submodule->GetValue("double_button_ignore_countoffline"), nullptr);
    EXPECT_NE(world.Store().GetBucketForKey(BucketGameplay::NEW_TRAIN)->GetValue("new_train"), nullptr);

    Tamble::Save();
    const auto reloaded = world.Reload();
    // The fallbacks, 0 and false, differ from the stored 3 and true, so a value lost in the save
    // cannot pass for one that was read back.
    EXPECT_EQ(reloaded->GetInt(BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT, "offline", 0), 3);
    EXPECT_TRUE(reloaded->GetBool(BucketGameplay::NEW_TRAIN, "", false));
}

}  // namespace
