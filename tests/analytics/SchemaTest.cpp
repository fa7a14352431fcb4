/*
 * Tests the rules shared by all records, using two minimal schemas in place of real ones. A record
 * takes its base keys when it is made, and some values, such as the submission time, are written
 * again at each read. The tests move the fake clock between those moments to tell them apart.
 * Others check that values are stored and read only with the exact kind of their key, and that the
 * joint key belongs to open records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/AnalyticParameterTypes.h"
#include "analytics/schemas/BaseSchema.h"
#include "core/utils/json/JsonSerializer.h"
#include "core/utils/device/VendorID.h"
#include "platform/frame/Clock.h"
#include "platform/device/EngineAnalytics.h"
#include "platform/device/SystemInfo.h"
#include "tests/core/JsonPrinting.h"
#include "tests/support/TestEngine.h"

namespace {

namespace Params = TBAnalytics::Analytics::AnalyticParameterTypes;
using TBAnalytics::Analytics::ClosedSchema;
using TBAnalytics::Analytics::OpenSchema;
using TBCore::Utils::JsonKind;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

// Adds no keys of its own, so whatever its record holds comes from the base classes or from the
// test.
class PlainRecord : public ClosedSchema {
public:
    PlainRecord() : ClosedSchema("plain_record") {}
};

class KeptRecord : public OpenSchema {
public:
    KeptRecord() : OpenSchema("kept_record") {}
};

// Keeps the table's iteration order, so comparing two results checks the order of the keys too.
std::vector<std::string> KeysOf(const JsonTable& table) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : table) keys.push_back(key);
    return keys;
}

class SchemaTest : public ::testing::Test {
protected:
    // The engine member is built before this body runs, so these fake values are set with the
    // engine already up. The offset is 330 minutes on purpose, not a whole number of hours.
    SchemaTest() {
        platform::Clock::SetFakeUtcOffsetMinutes(5 * 60 + 30);
        platform::SystemInfo::SetDeviceUniqueIdentifier("device-under-test");
    }

    testsupport::TestEngine engine;
};

// No back end on this machine: the player id stays out of the record rather
// than carry a made-up value. The session is the engine's.
TEST_F(SchemaTest, EveryRecordCarriesTheBaseKeysFromItsMaking) {
    PlainRecord record;
    // Separates the moment of making from the moment of reading, so the created and submitted
    // times must differ by exactly 250.
    platform::Clock::AdvanceFake(250);
    const JsonTable values = record.GetDataHastable();

    EXPECT_EQ(KeysOf(values), (std::vector<std::string>{"event_info_created", "event_info_timezone_offset",
                                                        "app_session_id", "game_info_id", "game_vendor_id",
                                                        "event_info_type", "event_info_submitted"}));
    EXPECT_EQ(*values.Find("event_info_created"), JsonValue(testsupport::TestEngine::EPOCH_MILLIS));
    // 330 minutes are recorded as 5: the half hour is dropped.
    EXPECT_EQ(*values.Find("event_info_timezone_offset"), JsonValue(int32_t{5}));
    EXPECT_EQ(*values.Find("app_session_id"), JsonValue(platform::EngineAnalytics::GetSessionId()));
    EXPECT_EQ(*values.Find("game_info_id"), JsonValue("quillhaven"));
    EXPECT_EQ(*values.Find("game_vendor_id"), JsonValue(TBCore::Utils::VendorID::get()));
    EXPECT_EQ(*values.Find("event_info_type"), JsonValue("plain_record"));
    EXPECT_EQ(*values.Find("event_info_submitted"), JsonValue(testsupport::TestEngine::EPOCH_MILLIS + 250));
}

TEST_F(SchemaTest, ReadTimeKeysAreRewrittenAtEveryRead) {
    PlainRecord record;
    // This first read already writes a submission time. The second must replace it, not keep it or
    // add another key, so the size stays at 7.
    record.GetDataDictionary();
    platform::Clock::AdvanceFake(1000);
    const JsonTable& values = record.GetDataDictionary();

    EXPECT_EQ(*values.Find("event_info_created"), JsonValue(testsupport::TestEngine::EPOCH_MILLIS));
    EXPECT_EQ(*values.Find("event_info_submitted"), JsonValue(testsupport::TestEngine::EPOCH_MILLIS + 1000));
    EXPECT_EQ(values.Size(), 7u);
}

TEST_F(SchemaTest, HashTableIsACopyAndJsonTextHoldsTheSameRecord) {
    PlainRecord record;
    record.SetDictValue<Params::GameLevelValue>(3);
    JsonTable copy = record.GetDataHastable();
    // Changes the copy alone; the record must still answer 3.
    copy.Set("game_level_value", 99);

    EXPECT_EQ((record.GetDictValue<Params::GameLevelValue, int32_t>()), 3);
    bool decoded = false;
    // Decoding restores 3 as a 32-bit number, which is the kind the last check expects.
    const JsonValue fromText = TBCore::Utils::JsonSerializer::JsonDecode(record.GetDataDictionaryAsJson(), decoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(KeysOf(*fromText.AsTable()), KeysOf(record.GetDataHastable()));
    EXPECT_EQ(*fromText.Find("game_level_value"), JsonValue(int32_t{3}));
}

struct StoreCase {
    const char* name;
    JsonValue value;
    bool stored;
};

// A value is stored only with exactly the key's kind; nothing widens.
TEST_F(SchemaTest, ValuesAreStoredOnlyWithExactlyTheKeysKind) {
    // The key chosen here already has a value from the record's making. A refused store therefore
    // shows as the old creation time still in place, and an accepted one as 7.
    const StoreCase longKey[] = {
        {"int32 under a 64-bit key", JsonValue(int32_t{7}), false},
        {"unsigned 64-bit under a 64-bit key", JsonValue(uint64_t{7}), false},
        {"double under a 64-bit key", JsonValue(7.0), false},
        {"text under a 64-bit key", JsonValue("7"), false},
        {"null", JsonValue(), false},
        {"64-bit under a 64-bit key", JsonValue(int64_t{7}), true},
    };
    for (const StoreCase& c : longKey) {
        PlainRecord record;
        record.SetDictValue<Params::EventInfoCreated>(c.value);
        const JsonValue expected = c.stored ? c.value : JsonValue(testsupport::TestEngine::EPOCH_MILLIS);
        EXPECT_EQ(*record.GetDataDictionary().Find("event_info_created"), expected) << c.name;
    }

    // A new record has no score, so here a refused store shows as the key being absent.
    const StoreCase otherKeys[] = {
        {"float under an int key", JsonValue(2.0f), false},
        {"int32 under an int key", JsonValue(int32_t{2}), true},
    };
    for (const StoreCase& c : otherKeys) {
        PlainRecord record;
        record.SetDictValue<Params::GameStageScore>(c.value);
        EXPECT_EQ(record.GetDataDictionary().Contains("game_stage_score"), c.stored) << c.name;
    }

    PlainRecord record;
    record.SetDictValue<Params::GameStageProgression>(0.5);  // a double under a float key
    record.SetDictValue<Params::GameStageRewardUsed>(1);     // an int under a bool key
    record.SetDictValue<Params::AppAdPublisherRevenue>(0.25f);
    EXPECT_FALSE(record.GetDataDictionary().Contains("game_stage_progression"));
    EXPECT_FALSE(record.GetDataDictionary().Contains("game_stage_reward_used"));
    EXPECT_FALSE(record.GetDataDictionary().Contains("app_ad_publisher_revenue"));
}

TEST_F(SchemaTest, ReadingAnswersTheDefaultForAnAbsentKeyOrAnotherType) {
    PlainRecord record;
    record.SetDictValue<Params::GameStageDistance>(12.5f);
    record.SetDictValue<Params::GameLevelID>("L1");

    EXPECT_EQ((record.GetDictValue<Params::GameStageDistance, float>()), 12.5f);
    // Reading doesn't convert either: the stored float 12.5 asked for as a double gives 0.0, and
    // the 64-bit creation time asked for as int32 gives 0.
    EXPECT_EQ((record.GetDictValue<Params::GameStageDistance, double>()), 0.0);
    EXPECT_EQ((record.GetDictValue<Params::GameLevelID, std::string>()), "L1");
    EXPECT_EQ((record.GetDictValue<Params::GameStageScore, int32_t>()), 0);
    EXPECT_EQ((record.GetDictValue<Params::GameStageRewardUsed, bool>()), false);
    EXPECT_EQ((record.GetDictValue<Params::EventInfoCreated, int32_t>()), 0);
}

TEST(AnalyticParameterTypes, EachClassHasOnePooledInstanceWithItsKeyAndKind) {
    const Params::BaseParameterType& first = Params::GetParameterType<Params::GameStageDuration>();
    const Params::BaseParameterType& second = Params::GetParameterType<Params::GameStageDuration>();

    // Compares addresses, not contents: both calls must return the same object.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.Name(), "game_stage_duration");
    EXPECT_EQ(first.Type(), JsonKind::Int64);
    EXPECT_NE(static_cast<const void*>(&Params::GetParameterType<Params::GameStageScore>()),
              static_cast<const void*>(&first));
}

TEST_F(SchemaTest, OnlyOpenRecordsCarryTheJointKey) {
    PlainRecord closed;
    KeptRecord open;
    EXPECT_FALSE(open.GetDataDictionary().Contains("event_join_id"));

    // A static call, made after the record, still gives it a joint key, so the id is picked up at
    // reading time.
    OpenSchema::SetAsNewInstance();
    // Taken as a copy, because the read after the next call puts a new id under the same key.
    const JsonValue first = *open.GetDataDictionary().Find("event_join_id");
    OpenSchema::SetAsNewInstance();
    const JsonValue second = *open.GetDataDictionary().Find("event_join_id");

    ASSERT_TRUE(first.IsString());
    EXPECT_EQ(first.AsString()->size(), 36u);
    EXPECT_NE(first, second);
    // The closed record stays without the key even after two new ids were issued.
    EXPECT_FALSE(closed.GetDataDictionary().Contains("event_join_id"));
}

}  // namespace
