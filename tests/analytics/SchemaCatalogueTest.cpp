/*
 * Checks the exact keys, values and key order that the analytics schemas write, mostly through one
 * table of cases. Each case holds a factory instead of a finished record, because the table is
 * built during static initialisation, while a record has to be made inside a test with a
 * TestEngine alive. The main test runs the factory, strips the keys common to all records and
 * compares the rest with the expected list. The remaining tests cover what the table can't show
 * well: the screen class worked out from pixels and density, and getters that read back what
 * setters wrote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analytics/schemas/AdImpressionSchema.h"
#include "analytics/schemas/AdSchema.h"
#include "analytics/schemas/CurrencyTransactionSchema.h"
#include "analytics/schemas/GameItemSchema.h"
#include "analytics/schemas/GameLevelProgressSchema.h"
#include "analytics/schemas/GameOverStatsSchema.h"
#include "analytics/schemas/IAPCompleteSchema.h"
#include "analytics/schemas/IAPFailedSchema.h"
#include "analytics/schemas/MLOptimiseSchema.h"
#include "analytics/schemas/PlayerCreatedSchema.h"
#include "analytics/schemas/PlayerInteractionSchema.h"
#include "analytics/schemas/PlayerNotificationSchema.h"
#include "analytics/schemas/PlayerPopupSchema.h"
#include "analytics/schemas/ProgressionSchema.h"
#include "analytics/schemas/RewardAdOfferedSchema.h"
#include "analytics/schemas/SessionSchema.h"
#include "tests/core/JsonPrinting.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace TBAnalytics::Analytics;
using TBCore::Utils::JsonValue;
using Entries = std::vector<std::pair<std::string, JsonValue>>;

// The keys every record carries; the cases below check only what each
// schema adds, in the order it writes it.
const std::set<std::string> kCommonKeys = {
    "event_info_created", "event_info_timezone_offset", "app_session_id", "game_info_id",
    "game_player_id",     "game_vendor_id",             "event_info_type", "event_info_submitted",
    "event_join_id"};

// Copies the entries in the dictionary's own iteration order. The result is a vector, so comparing
// it also checks order: the right keys in the wrong sequence fail.
Entries OwnEntries(BaseSchema& schema) {
    Entries own;
    for (const auto& [key, value] : schema.GetDataDictionary()) {
        // For a started session, nothing but app_action_context passes this filter. A new key
        // added to all records has to join kCommonKeys, or it turns up here and breaks the whole
        // table.
        if (!kCommonKeys.contains(key)) own.emplace_back(key, value);
    }
    return own;
}

// A schema made from the arguments, then filled in by its setters.
template <class Schema, class... Args>
std::function<std::shared_ptr<BaseSchema>()> MakeFilled(std::function<void(Schema&)> fill, Args... args) {
    // Both fill and the arguments are captured by copy, since the factory runs long after the full
    // expression that made it has ended. Each call makes a new record and applies fill to it, so
    // running a case twice would not carry state over.
    return [fill, args...] {
        auto schema = std::make_shared<Schema>(args...);
        fill(*schema);
        return schema;
    };
}

// Argument types are deduced from the call and kept as they are until the schema is made. That is
// why the table spells out std::string(), int64_t{50} or std::optional<int>(): a bare {} or
// nullopt would not give the type the constructor needs. A plain literal such as "max" is kept as
// a pointer, which is fine because literals live as long as the program.
template <class Schema, class... Args>
std::function<std::shared_ptr<BaseSchema>()> Make(Args... args) {
    return [args...] { return std::make_shared<Schema>(args...); };
}

// One row of the table: how to make a record and what it must then contain. The event name is
// checked twice, once from the getter and once as the value stored under event_info_type.
struct CatalogueCase {
    const char* name;
    std::function<std::shared_ptr<BaseSchema>()> make;
    const char* eventName;
    // Expected entries in writing order. Numbers carry their C++ type, such as int32_t{3} or
    // 0.75f, because that type picks the kind of the JsonValue. An empty list means the schema
    // adds nothing to the common keys.
    Entries own;
};

// A fixed phone on which density alone varies. The fields run model, system, processor, dpi,
// width, height, memory, whereas the record writes height before width. The diagonal is sqrt(1080²
// + 2340²), about 2577.2 pixels, so dpi alone decides the size in inches.
PlayerCreatedSchema::DeviceFacts Phone(float dpi) {
    return {"Pixel 7", "Android OS 14 / API-34", "ARM64 FP ASIMD AES", dpi, 1080, 2340, 7684};
}

// Appears in the records as the single text "a,b". It has to stay above kCases, which copies it
// while being initialised: within one source file such objects are initialised in the order they
// are declared.
const std::vector<std::string> kSegments = {"a", "b"};

// Expected entries follow the record's order, not the constructor's: an impression takes group
// name before group type but writes type first. Setting a key again replaces its value, so a
// banner clicked and then closed has one app_ad_type, "closed". Empty texts and absent optionals
// mostly leave their key out, as the impression with nothing known shows, but player_created keeps
// game_segment_id as "" when there are no segments. Zeros are written too, as with a balance of 0.
// A currency code extends the soft type to "soft_currency_GEMS" and leaves the hard type alone.
const CatalogueCase kCases[] = {
    {"interstitial shown", MakeFilled<AdInterstitialSchema>([](auto& s) { s.SetInteractionShown(); }, "max"),
     "ad_interstitial", {{"app_ad_context", "max"}, {"app_ad_type", "shown"}}},
    {"banner clicked then closed",
     MakeFilled<AdBannerSchema>([](auto& s) { s.SetInteractionClicked(); s.SetInteractionClosed(); }, "max"), "ad_banner",
     {{"app_ad_context", "max"}, {"app_ad_type", "closed"}}},
    {"reward skipped", MakeFilled<AdRewardSchema>([](auto& s) { s.SetInteractionSkipped(); }, "max"), "ad_reward",
     {{"app_ad_context", "max"}, {"app_ad_type", "skipped"}}},
    {"reward rewarded with bid and provider",
     MakeFilled<AdRewardSchema>([](auto& s) { s.SetInteractionRewarded(); s.SetBidUSD(0.5f); s.SetAdProvider("net"); },
                          "max"),
     "ad_reward",
     {{"app_ad_context", "max"}, {"app_ad_type", "rewarded"}, {"app_ad_bid_usd", 0.5f}, {"app_ad_provider", "net"}}},
    {"reward failed", MakeFilled<AdRewardSchema>([](auto& s) { s.SetInteractionFailed(); }, "max"), "ad_reward",
     {{"app_ad_context", "max"}, {"app_ad_type", "failed"}}},
    {"impression with every fact",
     Make<AdImpressionSchema>(std::string("1.2"), std::string("unit"), std::string("Reward"), std::string("REWARDED"),
                              std::string("imp"), std::string("USD"), std::optional<double>(0.002),
                              std::string("g1"), std::string("Group"), std::string("Auto"), std::optional<int>(3),
                              std::string("NZ"), std::string("exact"), std::string("net"), std::string("place"),
                              std::string("{}")),
     "ad_impression",
     {{"app_ad_version", "1.2"},
      {"app_ad_unit_id", "unit"},
      {"app_ad_unit_name", "Reward"},
      {"app_ad_unit_format", "REWARDED"},
      {"app_ad_impression_id", "imp"},
      {"app_ad_currency", "USD"},
      {"app_ad_publisher_revenue", 0.002},
      {"app_ad_group_id", "g1"},
      {"app_ad_group_type", "Auto"},
      {"app_ad_group_name", "Group"},
      {"app_ad_group_priority", int32_t{3}},
      {"app_ad_country", "NZ"},
      {"app_ad_precision", "exact"},
      {"app_ad_network_name", "net"},
      {"app_ad_network_placement_id", "place"},
      {"app_ad_mopub_json", "{}"}}},
    {"impression with nothing known",
     Make<AdImpressionSchema>(std::string(), std::string(), std::string(), std::string(), std::string(),
                              std::string(), std::optional<double>(), std::string(), std::string(), std::string(),
                              std::optional<int>(), std::string(), std::string(), std::string(), std::string(),
                              std::string()),
     "ad_impression", {}},
    {"soft currency with a code",
     Make<CurrencyTransactionSchema>(CurrencyTransactionSchema::CurrencyType::SOFT, std::string("GEMS"), int64_t{50},
                                     int64_t{1050}, std::string("level_reward")),
     "currency_transaction",
     {{"game_currency_type", "soft_currency_GEMS"},
      {"game_currency_adjustment", int64_t{50}},
      {"game_currency_balance", int64_t{1050}},
      {"game_currency_context", "level_reward"}}},
    {"soft currency without a code",
     Make<CurrencyTransactionSchema>(CurrencyTransactionSchema::CurrencyType::SOFT, std::string(), int64_t{-5},
                                     int64_t{0}, std::string("upgrade")),
     "currency_transaction",
     {{"game_currency_type", "soft_currency"},
      {"game_currency_adjustment", int64_t{-5}},
      {"game_currency_balance", int64_t{0}},
      {"game_currency_context", "upgrade"}}},
    {"hard currency ignores its code",
     Make<CurrencyTransactionSchema>(CurrencyTransactionSchema::CurrencyType::HARD, std::string("GEMS"), int64_t{1},
                                     int64_t{2}, std::string("shop")),
     "currency_transaction",
     {{"game_currency_type", "hard_currency"},
      {"game_currency_adjustment", int64_t{1}},
      {"game_currency_balance", int64_t{2}},
      {"game_currency_context", "shop"}}},
    {"item grant", Make<GameItemSchema>(std::string("train_red"), 2, std::string("product")), "game_item",
     {{"game_item_context", "product"}, {"game_item_type", "train_red"}, {"game_item_value", int32_t{2}}}},
    {"level started",
     Make<GameLevelProgressSchema>(4, 1, GameLevelProgressSchema::ProgressState::START), "game_level_progress",
     {{"game_level_value", int32_t{4}}, {"game_stage_value", int32_t{1}}, {"game_stage_context", "start"}}},
    {"level completed",
     Make<GameLevelProgressSchema>(4, 1, GameLevelProgressSchema::ProgressState::COMPLETE), "game_level_progress",
     {{"game_level_value", int32_t{4}}, {"game_stage_value", int32_t{1}}, {"game_stage_context", "complete"}}},
    {"level failed",
     Make<GameLevelProgressSchema>(4, 1, GameLevelProgressSchema::ProgressState::FAIL), "game_level_progress",
     {{"game_level_value", int32_t{4}}, {"game_stage_value", int32_t{1}}, {"game_stage_context", "fail"}}},
    {"game over without ids", Make<GameOverStatsSchema>(std::string(), 3, std::string(), 1), "game_over_stats",
     {{"game_level_value", int32_t{3}}, {"game_stage_value", int32_t{1}}}},
    {"game over joined empty", Make<GameOverStatsSchema>(), "game_over_stats", {}},
    {"game over with ids and the game's setters",
     MakeFilled<GameOverStatsSchema>([](auto& s) {
             // The constructor's two ids and two numbers come first in the record, then these keys
             // in the order the setters run. Reordering the calls means reordering the expected
             // list as well.
             s.SetCompletedStatus(GameOverStatsSchema::CompletedStatus::FAILED);
             s.SetEnvironmentObjectID("SPRING");
             s.SetPlayerObjectID("train_red");
             // The duration is a 64-bit key, unlike the 32-bit counts and scores, so both the
             // argument and the expected entry say int64_t.
             s.SetStageDuration(int64_t{42});
             // 0.75 has an exact binary form, as do 0.5 and 812.5 in other cases, so the float can
             // be compared for equality.
             s.SetStageProgress(0.75f);
         },
         std::string("L5"), 5, std::string("S1"), 0),
     "game_over_stats",
     {{"game_level_id", "L5"},
      {"game_stage_id", "S1"},
      {"game_level_value", int32_t{5}},
      {"game_stage_value", int32_t{0}},
      {"game_stage_outcome", "failed"},
      {"game_stage_env_object_id", "SPRING"},
      {"game_stage_player_object_id", "train_red"},
      {"game_stage_duration", int64_t{42}},
      {"game_stage_progression", 0.75f}}},
    {"game over with the other setters",
     MakeFilled<GameOverStatsSchema>([](auto& s) {
         // This record is made without arguments, so its list starts directly with the outcome.
         // Between them, this case and the one above call different setters, apart from the
         // outcome, which has one case for each of four statuses.
         s.SetCompletedStatus(GameOverStatsSchema::CompletedStatus::SKIPPED);
         // Damage and health get different numbers, 4 and 6, so a setter writing to the other's
         // key would show up. The object counts further down, 3 for the player and 7 for the
         // environment, work the same way.
         s.SetEnvironmentObjectDamage(4);
         s.SetEnvironmentObjectHealth(6);
         s.SetStageRewardUsed(true);
         s.SetStageRewardID("double");
         s.SetStageRewardType("video");
         s.SetStageCount(2);
         s.SetStageScore(900);
         s.SetStageDistance(812.5f);
         s.SetPlayerObjectCount(3);
         s.SetLevelType("normal");
         s.SetEnviromentObjectCount(7);
     }),
     "game_over_stats",
     {{"game_stage_outcome", "skipped"},
      {"game_stage_env_object_damage", int32_t{4}},
      {"game_stage_env_object_health", int32_t{6}},
      {"game_stage_reward_used", true},
      {"game_stage_reward_id", "double"},
      {"game_stage_reward_type", "video"},
      {"game_stage_count", int32_t{2}},
      {"game_stage_score", int32_t{900}},
      {"game_stage_distance", 812.5f},
      {"game_stage_player_object_count", int32_t{3}},
      {"game_level_type", "normal"},
      {"game_stage_env_object_count", int32_t{7}}}},
    {"game over succeeded",
     MakeFilled<GameOverStatsSchema>([](auto& s) { s.SetCompletedStatus(GameOverStatsSchema::CompletedStatus::SUCCESS); }),
     "game_over_stats", {{"game_stage_outcome", "success"}}},
    {"game over retried",
     MakeFilled<GameOverStatsSchema>([](auto& s) { s.SetCompletedStatus(GameOverStatsSchema::CompletedStatus::RETRY); }),
     "game_over_stats", {{"game_stage_outcome", "retry"}}},
    {"purchase complete", Make<IAPCompleteSchema>(std::string("coins_100"), std::string("USD"), 0.99f),
     "iap_complete", {{"app_iap_id", "coins_100"}, {"app_iap_currency", "USD"}, {"app_iap_price", 0.99f}}},
    {"purchase failed",
     Make<IAPFailedSchema>(std::string("coins_100"), std::string("UserCancelled"), std::string("USD"), 0.99f),
     "iap_failed",
     {{"app_iap_context", "UserCancelled"},
      {"app_iap_id", "coins_100"},
      {"app_iap_currency", "USD"},
      {"app_iap_price", 0.99f}}},
    {"optimisation answer",
     Make<MLOptimiseSchema>(std::string("pacing"), std::string("30"), std::string("delay"), std::string("B")),
     "ml_optimise",
     {{"game_ml_name", "pacing"},
      {"game_ml_value", "30"},
      {"game_ml_question", "delay"},
      {"game_ml_treatment_group", "B"}}},
    {"player created on a device that reports nothing",
     Make<PlayerCreatedSchema>(std::string(), kSegments, PlayerCreatedSchema::DeviceFacts{}), "player_created",
     {{"game_device_platform", "android"}, {"game_device_version", "1.2.2.1135"}, {"game_segment_id", "a,b"}}},
    {"player created with a country and one segment",
     Make<PlayerCreatedSchema>(std::string("NZ"), std::vector<std::string>{"whales"}, PlayerCreatedSchema::DeviceFacts{}),
     "player_created",
     {{"game_device_platform", "android"},
      {"game_device_version", "1.2.2.1135"},
      {"game_device_country", "NZ"},
      {"game_segment_id", "whales"}}},
    {"player created without segments",
     Make<PlayerCreatedSchema>(std::string(), std::vector<std::string>{}, PlayerCreatedSchema::DeviceFacts{}),
     "player_created",
     {{"game_device_platform", "android"}, {"game_device_version", "1.2.2.1135"}, {"game_segment_id", ""}}},
    {"player created on a phone",
     Make<PlayerCreatedSchema>(std::string("NZ"), kSegments, Phone(400.0f)), "player_created",
     {{"game_device_platform", "android"},
      {"game_device_version", "1.2.2.1135"},
      {"game_device_model", "Pixel 7"},
      {"game_device_os", "Android OS 14 / API-34"},
      {"game_device_screen_dpi", 400.0f},
      {"game_device_screen_height", int32_t{2340}},
      {"game_device_screen_width", int32_t{1080}},
      {"game_device_system_memory", int32_t{7684}},
      {"game_device_processor_type", "ARM64 FP ASIMD AES"},
      {"game_device_country", "NZ"},
      {"game_segment_id", "a,b"},
      {"game_device_screen_size", std::sqrt(1080.0f * 1080.0f + 2340.0f * 2340.0f) / 400.0f},
      {"game_device_type", "MOBILE"}}},
    {"sound switched", Make<PlayerInteractionSchema>(std::string("audio"),
                                                     PlayerInteractionSchema::InteractionAction::TOGGLED, 0),
     "player_interaction",
     {{"app_action_context", "audio"}, {"app_action_type", "TOGGLED"}, {"app_action_value", int32_t{0}}}},
    {"notifications accepted",
     Make<PlayerNotificationSchema>(PlayerNotificationSchema::PushNotificationAcceptance::ACCEPTED),
     "player_notification", {{"app_action_context", "accepted"}}},
    {"notifications rejected",
     Make<PlayerNotificationSchema>(PlayerNotificationSchema::PushNotificationAcceptance::REJECTED),
     "player_notification", {{"app_action_context", "rejected"}}},
    {"pop-up closed",
     MakeFilled<PlayerPopupSchema>([](auto& s) { s.SetCloseType("accept"); s.SetValue(2); },
                             std::string("TBGDPR.UI.PopUpGDPR")),
     "player_popup",
     {{"app_action_type", "TBGDPR.UI.PopUpGDPR"}, {"app_action_context", "accept"}, {"app_action_value", int32_t{2}}}},
    {"pop-up joined empty", Make<PlayerPopupSchema>(), "player_popup", {}},
    {"upgrade bought", MakeFilled<ProgressionSchema>([](auto& s) { s.SetValue(3); }, std::string("fuel")), "progression",
     {{"app_action_type", "fuel"}, {"app_action_value", int32_t{3}}}},
    {"progression described", MakeFilled<ProgressionSchema>([](auto& s) { s.SetDescription("shop"); }, std::string("fuel")),
     "progression", {{"app_action_type", "fuel"}, {"app_action_context", "shop"}}},
    {"reward adverts offered", MakeFilled<RewardAdOfferedSchema>([](auto& s) { s.SetOfferedCount(4); }),
     "ad_reward_offered", {{"app_ad_value", int32_t{4}}}},
    {"session started", Make<SessionSchema>(SessionSchema::State::STARTED), "app_session",
     {{"app_action_context", "STARTED"}}},
    {"session ended", Make<SessionSchema>(SessionSchema::State::ENDED), "app_session",
     {{"app_action_context", "ENDED"}}},
};

// Runs the whole table. These are EXPECT checks, so one wrong schema does not hide the results of
// those after it.
TEST(SchemaCatalogue, EachSchemaWritesItsKeysWithTheirExactKinds) {
    // Has to exist before the first factory runs, because making a record already reads the clock
    // for its creation time.
    testsupport::TestEngine engine;
    for (const CatalogueCase& c : kCases) {
        // Adds the case name to failures inside this iteration; the checks below don't print it
        // themselves.
        SCOPED_TRACE(c.name);
        std::shared_ptr<BaseSchema> schema = c.make();
        EXPECT_EQ(schema->GetEventName(), c.eventName);
        // Compares length, order, keys and values in one go, so an extra key fails just as a
        // missing one does.
        EXPECT_EQ(OwnEntries(*schema), c.own);
        // OwnEntries drops this key as a common one, so its value, which differs from schema to
        // schema, is checked separately.
        EXPECT_EQ(*schema->GetDataDictionary().Find("event_info_type"), JsonValue(c.eventName));
    }
}

// A density and what must follow from it for the screen built by Phone: the diagonal in inches,
// rounded to two decimals, and the class of device.
struct ScreenCase {
    const char* name;
    float dpi;
    float diagonal;
    const char* type;
};

TEST(SchemaCatalogue, ScreenDiagonalDecidesBetweenPhoneAndTablet) {
    testsupport::TestEngine engine;
    const ScreenCase cases[] = {
        {"1080 x 2340 at 400 dpi", 400.0f, 6.44f, "MOBILE"},
        {"1080 x 2340 at 350 dpi", 350.0f, 7.37f, "TABLET"},
    };
    for (const ScreenCase& c : cases) {
        PlayerCreatedSchema schema("", {}, Phone(c.dpi));
        const auto& values = schema.GetDataDictionary();
        // Stops the test when the value is of another kind, since the next line dereferences the
        // result of AsFloat.
        ASSERT_TRUE(values.Find("game_device_screen_size")->IsFloat()) << c.name;
        // The tolerance allows for rounding in the table: 2577.2 / 350 is about 7.363, which lies
        // within 0.01 of the 7.37 written there.
        EXPECT_NEAR(*values.Find("game_device_screen_size")->AsFloat(), c.diagonal, 0.01f) << c.name;
        EXPECT_EQ(*values.Find("game_device_type"), JsonValue(c.type)) << c.name;
    }

    // Exactly on the limit is still a phone: a 135-pixel diagonal at 20 dpi.
    PlayerCreatedSchema onTheLimit("", {}, {"m", "os", "cpu", 20.0f, 81, 108, 1});
    // 81² + 108² = 18225 = 135², and 135 / 20 = 6.75. These numbers are all exact in a float, so
    // plain equality works below and rounding can't push the diagonal past the limit.
    const auto& values = onTheLimit.GetDataDictionary();
    EXPECT_EQ(*values.Find("game_device_screen_size"), JsonValue(6.75f));
    EXPECT_EQ(*values.Find("game_device_type"), JsonValue("MOBILE"));
}

// A device that does not know its density reports 0: no infinite diagonal
// (which the stream's JSON could not carry) and no guessed screen class.
TEST(SchemaCatalogue, UnknownScreenDensityLeavesTheScreenClassOut) {
    testsupport::TestEngine engine;
    // Three ways for a density to be unusable. Dividing by 0 gives infinity, -1 gives a negative
    // diagonal, and NaN makes every ordered comparison false, so a check written as dpi <= 0 would
    // let it through.
    for (float dpi : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        PlayerCreatedSchema schema("", {}, Phone(dpi));
        const auto& values = schema.GetDataDictionary();
        EXPECT_FALSE(values.Contains("game_device_screen_size")) << dpi;
        EXPECT_FALSE(values.Contains("game_device_type")) << dpi;
        // Just the two values derived from density go missing. The pixel width is known without it
        // and stays in the record.
        EXPECT_TRUE(values.Contains("game_device_screen_width")) << dpi;
    }
}

// Covers the getters, which the table never calls: each must answer 0 before its key is written
// and the stored number afterwards.
TEST(SchemaCatalogue, CountsAndHealthReadBackWhatWasWritten) {
    testsupport::TestEngine engine;
    RewardAdOfferedSchema offered;
    EXPECT_EQ(offered.GetOfferedCount(), 0);
    offered.SetOfferedCount(4);
    EXPECT_EQ(offered.GetOfferedCount(), 4);

    GameOverStatsSchema stats;
    // This 0 is an answer for a missing key, not a stored value: the table's case for a game over
    // joined empty shows that such a record has no keys of its own.
    EXPECT_EQ(stats.GetEnvironmentObjectDamage(), 0);
    stats.SetEnvironmentObjectDamage(12);
    stats.SetEnvironmentObjectHealth(30);
    // Read back after both setters have run, with different numbers, so health overwriting damage
    // would be noticed.
    EXPECT_EQ(stats.GetEnvironmentObjectDamage(), 12);
    EXPECT_EQ(stats.GetEnvironmentObjectHealth(), 30);
}

}  // namespace
