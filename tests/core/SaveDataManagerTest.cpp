// The save store's buckets and keys, typed reads and writes, the plain
// preference fallback, unregistered keys and what a save writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/savedata/FrameworkBuckets.h"
#include "tests/core/JsonPrinting.h"
#include "tests/core/SaveDataFixture.h"

namespace savedatatest {
namespace {

using namespace TBCore::SaveData;
using platform::PlayerPrefs;

// The framework's buckets in creation order, each with its keys in order.
const std::vector<BucketSpec> kFrameworkBuckets = {
    {"BUCKET_DEVICE", {"vendor_id"}},
    {"BUCKET_USE_STATS",
     {"stats_session_count", "stats_boot_count", "stats_install_time", "stats_session_count_this_version",
      "stats_boot_count_this_version", "stats_session_finished_time_stamp", "accumulative_session_time",
      "total_number_of_plays", "interstitials_watched", "current_install_version", "original_install_version"}},
    {"BUCKET_DEBUG", {"debugger_settings"}},
    {"BUCKET_ADS", {"ads_watched", "free_no_ads_time", "has_purchased_no_ads"}},
    {"GDPR", {"agreed_", "time_agreed_"}},
    {"BUCKET_PRODUCTS", {"upgrade_restore_required", "VIDEO_REWARD_KEY_"}},
    {"BUCKET_SPECIAL_OFFER",
     {"last_offer_time", "repeat_cooldown_boots_at_last_shown", "repeat_cooldown_sessions_at_last_shown",
      "repeat_cooldown_last_shown_time", "repeat_shown_count"}},
    {"BUCKET_SUBSCRIPTIONS", {"BOOT_POPUP_TIMES_SHOWN", "BOOT_POPUP_BOOT_COUNT_LAST_SHOWN", "GAME_POPUP_TIMES_SHOWN"}},
    {"BUCKET_CROSS_PROMOTION",
     {"interstitial_boot_counter", "interstitial_boot_first", "interstitial_shown_timestamp",
      "interstitial_shown_this_session", "banner_first", "banner_counter", "CrossPromotionLocHash",
      "CrossPromotionLocIndex", "CrossPromotionLocDay"}},
    {"Audio", {"MUSIC_ENABLED", "SFX_ENABLED"}},
    {"BUCKET_RATING", {"RATING_SHOWN"}},
    {"BUCKET_HAPTIC_MANAGER", {"haptic_enabled"}},
    {"BUCKET_CLIENT_AB", {"AB_TEST_GROUP"}},
    {"BUCKET_ANALYTICS_PROVIDER_LOCAL_STORAGE", {"item_count", "item_json"}},
};

// Keeps the order of GetBuckets, so comparing the result checks the creation order as well as the
// set of buckets.
std::vector<std::string> BucketKeys(const SaveDataManager& store) {
    std::vector<std::string> keys;
    for (const BucketBase* bucket : store.GetBuckets()) keys.push_back(bucket->GetBucketKey());
    return keys;
}

// ---- buckets and keys ----

TEST_F(SaveStoreTest, FrameworkBucketsComeFirstInTheirOrderThenTheGamesAndEachOwnsItsKeys) {
    // The second bucket has two keys, so the ownership loop below also covers a game bucket with
    // more than one.
    ProjectBuckets game({{"BUCKET_GAME_A", {"game_a"}}, {"BUCKET_GAME_B", {"game_b1", "game_b2"}}});
    SaveDataManager& store = Boot(&game);

    // The game's buckets are appended to a copy of the framework's list, which makes the expected
    // order framework first, then the game's in the order given.
    std::vector<BucketSpec> expected = kFrameworkBuckets;
    expected.push_back({"BUCKET_GAME_A", {"game_a"}});
    expected.push_back({"BUCKET_GAME_B", {"game_b1", "game_b2"}});
    std::vector<std::string> expectedKeys;
    for (const BucketSpec& shape : expected) expectedKeys.push_back(shape.bucketKey);
    // Compares the whole sequence, so a missing, extra or moved bucket fails here before the keys
    // are looked at.
    EXPECT_EQ(BucketKeys(store), expectedKeys);

    for (const BucketSpec& shape : expected) {
        for (const std::string& key : shape.keys) {
            const BucketBase* owner = store.GetBucketForKey(key);
            // Has to stop the test: the next line dereferences the owner.
            ASSERT_NE(owner, nullptr) << key;
            EXPECT_EQ(owner->GetBucketKey(), shape.bucketKey) << key;
        }
    }
    // An unknown key is answered with null, so callers of GetBucketForKey have to check before
    // they use the result.
    EXPECT_EQ(store.GetBucketForKey("never_registered"), nullptr);
}

TEST_F(SaveStoreTest, WithoutADelegateOnlyTheFrameworkBucketsExist) {
    EXPECT_EQ(Boot(nullptr).GetBuckets().size(), kFrameworkBuckets.size());
}

TEST_F(SaveStoreTest, ASecondBucketWithATakenBucketKeyIsIgnoredWithItsKeys) {
    // GDPR is already taken by a framework bucket when the game's buckets are added. The second
    // entry shows that dropping one bucket does not stop the ones after it.
    ProjectBuckets game({{"GDPR", {"only_in_the_second_gdpr"}}, {"BUCKET_GAME", {"game_key"}}});
    SaveDataManager& store = Boot(&game);

    // One more than the framework's count: BUCKET_GAME was added and the second GDPR was not.
    EXPECT_EQ(store.GetBuckets().size(), kFrameworkBuckets.size() + 1);
    EXPECT_EQ(store.GetBucketForKey("only_in_the_second_gdpr"), nullptr);
    // The ignored bucket's key belongs to no one, so a write under it raises like one under any
    // unregistered key instead of landing in the first GDPR.
    EXPECT_THROW(store.SetInt("only_in_the_second_gdpr", "", 1), UnregisteredKeyError);
    EXPECT_EQ(store.GetBucketForKey("game_key")->GetBucketKey(), "BUCKET_GAME");
}

TEST_F(SaveStoreTest, AKeyRegisteredTwiceFailsAfterEveryBucketLoadedAndStaysWithItsFirstOwner) {
    // Both buckets get a stored value, so the reads after the exception can tell a loaded bucket
    // from an empty one.
    PlayerPrefs::SetString("BUCKET_GAME", EnvelopeOf(R"({"game_key":5})"));
    PlayerPrefs::SetString("GDPR", EnvelopeOf(R"({"agreed_abc":1})"));
    // "agreed_" already belongs to GDPR, so here the bucket key is new but one of its keys is not.
    // Unlike a taken bucket key, which is ignored, this raises.
    ProjectBuckets game({BucketSpec{"BUCKET_GAME", {"game_key", "agreed_"}}});
    // The store is built here and not through Boot(), so it can still be queried after Initialise
    // has thrown.
    SaveDataManager store;

    EXPECT_THROW(store.Initialise(&game), DuplicateKeyError);

    EXPECT_EQ(store.GetBucketForKey("agreed_")->GetBucketKey(), "GDPR");
    EXPECT_TRUE(store.GetBool("agreed_", "abc", false));
    // Even the bucket that brought the duplicate is loaded and keeps its other key: game_key reads
    // 5 from its envelope.
    EXPECT_EQ(store.GetInt("game_key", "", 0), 5);
}

TEST_F(SaveStoreTest, ValuesLandInTheBucketOfTheirKeyUnderTheKeyFollowedByTheSubKey) {
    SaveDataManager& store = Boot();
    // The sub-key may contain a point; it is appended as it is, which gives agreed_1.0.
    store.SetBool("agreed_", "1.0", true);
    store.SetBool("agreed_", "abc", true);
    store.SetBool("haptic_enabled", "", false);
    store.SaveToDisk();

    const std::optional<JsonTable> gdpr = PackedTable(PlayerPrefs::GetString("GDPR"));
    ASSERT_TRUE(gdpr.has_value());
    // Booleans are stored as the integers 1 and 0, and the comparison covers the whole table, so
    // no other entry may appear.
    EXPECT_EQ(*gdpr, (JsonTable{{"agreed_1.0", JsonValue(1)}, {"agreed_abc", JsonValue(1)}}));
    const std::optional<JsonTable> haptics = PackedTable(PlayerPrefs::GetString("BUCKET_HAPTIC_MANAGER"));
    ASSERT_TRUE(haptics.has_value());
    // A false is written as 0 and not left out. An absent value would read as the caller's
    // default, which may be true.
    EXPECT_EQ(*haptics, (JsonTable{{"haptic_enabled", JsonValue(0)}}));
    EXPECT_EQ(SaveDataManager::FullKey("agreed_", ""), "agreed_");
}

// ---- typed reads of what a bucket holds ----

struct ReadCase {
    // Printed when the case fails, since the lambda itself cannot be shown.
    const char* name;
    JsonValue stored;
    // True when the read gives the right answer for the stored value. Generic lambdas fit here
    // because the signature fixes their argument type.
    std::function<bool(const SaveDataManager&)> reads;
};

TEST_F(SaveStoreTest, EachReadTakesItsOwnKindsAndAnswersTheDefaultForOthers) {
    // In most cases the default differs from the stored value, so falling back can be told from
    // reading. GetInt takes a 64-bit value if it fits 32 bits: -2147483648 does, 2^40 does not.
    // GetBool is true for 1 and false for 2, even with a default of true. GetFloat also takes ints
    // and numeric texts, but not "1.25x". GetString hands on a stored null as nullopt. GetLong
    // reads texts: one it cannot parse, or 9223372036854775808, one past the largest value, gives
    // 0, while another kind gives the default 1.
    const ReadCase cases[] = {
        {"int of an int", JsonValue(7), [](auto& s) { return s.GetInt("game_key", "", -1) == 7; }},
        {"int of the 64-bit -2147483648", JsonValue(int64_t{-2147483648LL}),
         [](auto& s) { return s.GetInt("game_key", "", -1) == std::numeric_limits<int>::min(); }},
        {"int of a 64-bit value beyond 32 bits", JsonValue(int64_t{1} << 40),
         [](auto& s) { return s.GetInt("game_key", "", -1) == -1; }},
        {"int of a float", JsonValue(2.5f), [](auto& s) { return s.GetInt("game_key", "", -1) == -1; }},
        {"int of a text", JsonValue("7"), [](auto& s) { return s.GetInt("game_key", "", -1) == -1; }},
        {"bool of 1", JsonValue(1), [](auto& s) { return s.GetBool("game_key", "", false); }},
        {"bool of 2", JsonValue(2), [](auto& s) { return !s.GetBool("game_key", "", true); }},
        {"bool of a text", JsonValue("1"), [](auto& s) { return s.GetBool("game_key", "", true); }},
        {"float of a float", JsonValue(2.5f), [](auto& s) { return s.GetFloat("game_key", "", -1) == 2.5f; }},
        {"float of a whole number read back as int", JsonValue(3),
         [](auto& s) { return s.GetFloat("game_key", "", -1) == 3.0f; }},
        {"float of a numeric text", JsonValue(" +1.25 "),
         [](auto& s) { return s.GetFloat("game_key", "", -1) == 1.25f; }},
        {"float of another text", JsonValue("1.25x"), [](auto& s) { return s.GetFloat("game_key", "", -1) == -1; }},
        {"float of null", JsonValue(), [](auto& s) { return s.GetFloat("game_key", "", -1) == -1; }},
        {"string of a text", JsonValue("abc"),
         [](auto& s) { return s.GetString("game_key", "", "d") == std::optional<std::string>("abc"); }},
        {"string of null", JsonValue(), [](auto& s) { return s.GetString("game_key", "", "d") == std::nullopt; }},
        {"string of an int", JsonValue(5),
         [](auto& s) { return s.GetString("game_key", "", "d") == std::optional<std::string>("d"); }},
        {"long of its text", JsonValue("-9007199254740993"),
         [](auto& s) { return s.GetLong("game_key", "", 1) == -9007199254740993LL; }},
        {"long of a text with a plus", JsonValue("+42"), [](auto& s) { return s.GetLong("game_key", "", 1) == 42; }},
        {"long of the text abc", JsonValue("abc"), [](auto& s) { return s.GetLong("game_key", "", 1) == 0; }},
        {"long of a text beyond 64 bits", JsonValue("9223372036854775808"),
         [](auto& s) { return s.GetLong("game_key", "", 1) == 0; }},
        {"long of an int", JsonValue(5), [](auto& s) { return s.GetLong("game_key", "", 1) == 1; }},
        {"long of null", JsonValue(), [](auto& s) { return s.GetLong("game_key", "", 1) == 1; }},
    };
    ProjectBuckets game({BucketSpec{"BUCKET_GAME", {"game_key"}}});
    SaveDataManager& store = Boot(&game);
    for (const ReadCase& c : cases) {
        // SetValue stores the value as given, so a key can hold a kind that the typed setter for
        // the read under test would not write. Each case overwrites the one before it.
        store.SetValue("game_key", "", c.stored);
        EXPECT_TRUE(c.reads(store)) << c.name;
    }
}

TEST_F(SaveStoreTest, AbsentValuesAndUnregisteredKeysAnswerTheDefault) {
    SaveDataManager& store = Boot();
    EXPECT_EQ(store.GetInt("stats_boot_count", "", 4), 4);
    // A missing long gives the default, here -4, unlike a text that cannot be parsed, which gives
    // 0.
    EXPECT_EQ(store.GetLong("stats_install_time", "", -4), -4);
    // Nothing is stored under stats_boot_count with the sub-key x, and the sub-key does not change
    // which bucket is asked.
    EXPECT_EQ(store.GetFloat("stats_boot_count", "x", 1.5f), 1.5f);
    // nullopt is a valid default for a text and is handed back unchanged.
    EXPECT_EQ(store.GetString("vendor_id", "", std::nullopt), std::nullopt);
    EXPECT_TRUE(store.GetBool("haptic_enabled", "", true));
    // Reads under an unregistered key do not raise, unlike writes.
    EXPECT_EQ(store.GetInt("never_registered", "", 9), 9);
}

// ---- the plain preference of the same base key ----

TEST_F(SaveStoreTest, APlainPreferenceAnswersForAnyMissingSubKeyUntilTheBucketHoldsTheValue) {
    SaveDataManager& store = Boot();
    EXPECT_EQ(store.GetInt("banner_counter", "menu", 0), 0);

    // Set after the store has booted and still found below, so the preference is looked up at the
    // time of the read and not copied at loading.
    PlayerPrefs::SetInt("banner_counter", 7);
    // The preference is stored under the base key without "menu", so one value answers for each
    // sub-key the bucket lacks.
    EXPECT_EQ(store.GetInt("banner_counter", "menu", 0), 7);
    EXPECT_EQ(store.GetInt("banner_counter", "shop", 0), 7);
    EXPECT_TRUE(store.GetBool("interstitial_boot_first", "menu", true)) << "a preference of another key";

    // From now on the bucket's own value 3 wins for menu, while shop still has none and keeps
    // getting 7 from the preference.
    store.SetInt("banner_counter", "menu", 3);
    EXPECT_EQ(store.GetInt("banner_counter", "menu", 0), 3);
    EXPECT_EQ(store.GetInt("banner_counter", "shop", 0), 7);

    // Deletes the bucket's entry and leaves the preference alone, which is why the read below
    // gives 7 again and not the default 0.
    store.DeleteKey("banner_counter", "menu");
    EXPECT_EQ(store.GetInt("banner_counter", "menu", 0), 7) << "the preference answers again";
    EXPECT_TRUE(PlayerPrefs::HasKey("banner_counter"));
    store.SaveToDisk();
    // The set and the delete have marked the bucket, so the save does write a table, and the
    // fallback value must not be in it.
    EXPECT_FALSE(PackedTable(PlayerPrefs::GetString("BUCKET_CROSS_PROMOTION"))->Contains("banner_counter"))
        << "the preference is never copied into the bucket";
}

TEST_F(SaveStoreTest, FloatsAndTextsFallBackTooButLongValuesAndUnregisteredKeysDoNot) {
    PlayerPrefs::SetFloat("last_offer_time", 2.5f);
    PlayerPrefs::SetString("AB_TEST_GROUP", "group_b");
    // A text that GetLong could parse if it looked here, so the -1 below shows that long values
    // skip the preferences.
    PlayerPrefs::SetString("stats_install_time", "123");
    // Has a plain preference but no bucket. Registration is what opens the fallback, so this one
    // has to stay unseen.
    PlayerPrefs::SetInt("never_registered", 5);
    SaveDataManager& store = Boot();

    EXPECT_EQ(store.GetFloat("last_offer_time", "", 0.0f), 2.5f);
    // The sub-key test_1 has no entry of its own, so the text stored under the base key answers.
    EXPECT_EQ(store.GetString("AB_TEST_GROUP", "test_1", "none"), std::optional<std::string>("group_b"));
    // Lists are kept as texts, so this read can meet the fallback text too. "group_b" is not a
    // list record and gives an empty list, not an error.
    EXPECT_EQ(store.GetList<std::string>("AB_TEST_GROUP", "test_1"), std::vector<std::string>{})
        << "the fallback text is no list";
    EXPECT_EQ(store.GetLong("stats_install_time", "", -1), -1);
    EXPECT_EQ(store.GetInt("never_registered", "", 0), 0);
}

// ---- unregistered keys ----

TEST_F(SaveStoreTest, WritesAndDeletesUnderAnUnregisteredKeyRaiseAndChangeNothing) {
    // One entry for each call that has to raise. The calls are wrapped in functions so that a
    // single loop can run them all against the same store.
    const std::vector<std::pair<const char*, std::function<void(SaveDataManager&)>>> writes = {
        {"SetInt", [](auto& s) { s.SetInt("never_registered", "", 1); }},
        {"SetBool", [](auto& s) { s.SetBool("never_registered", "sub", true); }},
        {"SetFloat", [](auto& s) { s.SetFloat("never_registered", "", 1.0f); }},
        {"SetString", [](auto& s) { s.SetString("never_registered", "", "text"); }},
        {"SetLong", [](auto& s) { s.SetLong("never_registered", "", 1); }},
        {"SetValue", [](auto& s) { s.SetValue("never_registered", "", JsonValue(1)); }},
        {"DeleteKey", [](auto& s) { s.DeleteKey("never_registered", ""); }},
        // A registered key written as a sub-key of another is still unknown.
        {"SetInt of a key plus sub-key", [](auto& s) { s.SetInt("banner_", "counter", 1); }},
    };
    SaveDataManager& store = Boot();
    // No reset between the calls: the checks after the loop cover what all of them together left
    // behind.
    for (const auto& [name, write] : writes) EXPECT_THROW(write(store), UnregisteredKeyError) << name;

    for (const BucketBase* bucket : store.GetBuckets()) {
        // The exception has to come before anything is changed or marked; otherwise the next save
        // would write a bucket that nobody altered.
        EXPECT_FALSE(bucket->NeedsSaveToDisk()) << bucket->GetBucketKey();
        EXPECT_TRUE(bucket->GetData().Empty()) << bucket->GetBucketKey();
    }
    store.SaveToDisk();
    // With no bucket marked, the save creates no preference at all, not even an empty table.
    for (const BucketBase* bucket : store.GetBuckets()) EXPECT_FALSE(PlayerPrefs::HasKey(bucket->GetBucketKey()));
}

TEST_F(SaveStoreTest, ListAndDictionarySettersSwallowAnUnregisteredKeyAndLogIt) {
    SaveDataManager& store = Boot();
    EXPECT_NO_THROW(store.SetList<std::string>("never_registered", "", {"a"}));
    // The extra parentheses are needed because the preprocessor would split the macro's argument
    // at the comma between the template arguments.
    EXPECT_NO_THROW((store.SetDictionary<std::string, int>("never_registered", "", {{"a", 1}})));
    // The log is the one sign of the lost write, since these two setters do not raise. It has to
    // name the key in quotes.
    EXPECT_TRUE(m_log.Contains("\"never_registered\" is registered by no bucket"));
    EXPECT_TRUE(store.GetList<std::string>("never_registered", "").empty());
}

// ---- saving ----

TEST_F(SaveStoreTest, ASaveWritesOnlyTheBucketsChangedSinceTheLastOne) {
    SaveDataManager& store = Boot();
    // A save straight after start-up has nothing to write, so empty buckets do not appear in the
    // preferences.
    store.SaveToDisk();
    for (const BucketBase* bucket : store.GetBuckets()) EXPECT_FALSE(PlayerPrefs::HasKey(bucket->GetBucketKey()));

    store.SetInt("stats_boot_count", "", 1);
    store.SaveToDisk();
    for (const BucketBase* bucket : store.GetBuckets()) {
        // Compares two booleans: the preference must exist for BUCKET_USE_STATS and must be
        // missing for each other bucket.
        EXPECT_EQ(PlayerPrefs::HasKey(bucket->GetBucketKey()), bucket->GetBucketKey() == "BUCKET_USE_STATS")
            << bucket->GetBucketKey();
    }

    // Written again, with the same value, marks it again.
    PlayerPrefs::SetString("BUCKET_USE_STATS", "overwritten");
    // The text put in behind the store's back shows whether the bucket is written. It survives
    // this save because the save before it has cleared the mark.
    store.SaveToDisk();
    EXPECT_EQ(PlayerPrefs::GetString("BUCKET_USE_STATS"), "overwritten");
    store.SetInt("stats_boot_count", "", 1);
    store.SaveToDisk();
    // The value was 1 before and is 1 again, yet the bucket was written. Setting marks the bucket
    // without comparing old and new.
    EXPECT_NE(PlayerPrefs::GetString("BUCKET_USE_STATS"), "overwritten");
}

TEST_F(SaveStoreTest, DeletingAValueTheBucketDoesNotHoldKeepsEarlierChangesPending) {
    SaveDataManager& store = Boot();
    store.SetInt("stats_boot_count", "", 2);
    // Same bucket, but a key it does not hold. If the delete set the changed mark from its own
    // result, false here, it would wipe out the mark left by SetInt and the 2 would be lost.
    store.DeleteKey("stats_session_count", "");
    store.SaveToDisk();
    EXPECT_EQ((*PackedTable(PlayerPrefs::GetString("BUCKET_USE_STATS"))),
              (JsonTable{{"stats_boot_count", JsonValue(2)}}));

    store.DeleteKey("stats_session_count", "");
    EXPECT_FALSE(store.GetBucketForKey("stats_boot_count")->NeedsSaveToDisk()) << "nothing was removed";
    // This value is there, so removing it is a change that has to reach the disk; without the mark
    // it would come back at the next start.
    store.DeleteKey("stats_boot_count", "");
    EXPECT_TRUE(store.GetBucketForKey("stats_boot_count")->NeedsSaveToDisk());
    store.SaveToDisk();
    // Removing the last value stores an empty table; the bucket's preference itself is not
    // deleted.
    EXPECT_EQ((*PackedTable(PlayerPrefs::GetString("BUCKET_USE_STATS"))), JsonTable{});
}

// ---- lists and dictionaries ----

TEST_F(SaveStoreTest, ListsAreStoredAsTheirHolderRecord) {
    SaveDataManager& store = Boot();
    store.SetList<std::string>("item_json", "", {"a", "b"});
    // GetString shows the raw text under the key: a list takes up one text value, an object with
    // the single member savedList.
    EXPECT_EQ(store.GetString("item_json", "", ""), std::optional<std::string>(R"({"savedList":["a","b"]})"));
    EXPECT_EQ(store.GetList<std::string>("item_json", ""), (std::vector<std::string>{"a", "b"}));

    store.SetList<std::string>("item_json", "", {});
    // An empty list is stored as a record as well, and replaces the earlier one instead of
    // removing the key.
    EXPECT_EQ(store.GetString("item_json", "", ""), std::optional<std::string>(R"({"savedList":[]})"));

    // The reverse direction: a record written as plain text reads as a list, so the stored text
    // alone decides and no type mark is kept beside it.
    store.SetString("item_json", "", R"({"savedList":["x"]})");
    EXPECT_EQ(store.GetList<std::string>("item_json", ""), std::vector<std::string>{"x"});
}

TEST_F(SaveStoreTest, ListsOfEveryElementKindComeBackAsWritten) {
    SaveDataManager& store = Boot();
    // Covers the empty text, characters that need escaping, UTF-8 sequences of two and four bytes,
    // and the word NaN, which has to stay a text although the number form looks the same.
    const std::vector<std::string> texts = {"", "quote \" and \\ slash", "caf\xC3\xA9 \xF0\x9F\x9A\x82", "NaN"};
    const std::vector<int> ints = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // 2^53 + 1 is 9007199254740993, which a double cannot hold. A detour through one would give
    // ...992.
    const std::vector<int64_t> longs = {std::numeric_limits<int64_t>::min(), (int64_t{1} << 53) + 1};
    // Mixes a whole number, which is printed without a point, with a tiny one that needs an
    // exponent, the largest float and infinity.
    const std::vector<float> floats = {0.1f, 3.0f, -2.5e-7f, std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity()};
    const std::vector<bool> flags = {true, false};

    // Each list has its own sub-key, so they stay side by side in one bucket and none overwrites
    // another.
    store.SetList("item_json", "texts", texts);
    store.SetList("item_json", "ints", ints);
    store.SetList("item_json", "longs", longs);
    store.SetList("item_json", "floats", floats);
    store.SetList("item_json", "flags", flags);

    EXPECT_EQ(store.GetList<std::string>("item_json", "texts"), texts);
    EXPECT_EQ(store.GetList<int>("item_json", "ints"), ints);
    EXPECT_EQ(store.GetList<int64_t>("item_json", "longs"), longs);
    EXPECT_EQ(store.GetList<float>("item_json", "floats"), floats);
    EXPECT_EQ(store.GetList<bool>("item_json", "flags"), flags);

    // Kept out of the list above because comparing vectors that contain NaN gives false even when
    // the read is right.
    store.SetList("item_json", "nan", std::vector<float>{std::numeric_limits<float>::quiet_NaN()});
    const std::vector<float> nan = store.GetList<float>("item_json", "nan");
    // Has to stop the test on a wrong size, as the next check reads element 0.
    ASSERT_EQ(nan.size(), 1u);
    EXPECT_TRUE(std::isnan(nan[0]));
}

TEST_F(SaveStoreTest, AnUnreadableListTextGivesAnEmptyList) {
    // One element of the wrong kind empties the whole list: ["a",1] fails as texts at 1 and as
    // ints at "a", and the good element is not returned. 1.5 is neither a text nor an int, so it
    // fails both reads.
    const char* const texts[] = {
        "not json", R"(["a"])", R"({"savedList":"a"})", R"({"savedList":["a",1]})", R"({"savedList":[1.5]})",
    };
    SaveDataManager& store = Boot();
    EXPECT_TRUE(store.GetList<std::string>("item_json", "").empty()) << "absent";
    for (const char* text : texts) {
        store.SetString("item_json", "", text);
        // Each text is read as two element types, so it has to fail for both and not just for the
        // one that does not match.
        EXPECT_TRUE(store.GetList<std::string>("item_json", "").empty() && store.GetList<int>("item_json", "").empty())
            << text;
    }
    store.SetString("item_json", "", R"({"other":1})");
    EXPECT_TRUE(store.GetList<std::string>("item_json", "").empty()) << "a record without the list";
}

TEST_F(SaveStoreTest, DictionariesAreStoredAsKeyAndValueListsInKeyOrder) {
    SaveDataManager& store = Boot();
    // Given as b, a, but std::map sorts its keys, so the stored lists begin with a. A key and its
    // value share the same position in the two lists.
    const std::map<std::string, int> dictionary = {{"b", 2}, {"a", 1}};
    store.SetDictionary("item_json", "", dictionary);
    EXPECT_EQ(store.GetString("item_json", "", ""), std::optional<std::string>(R"({"key":["a","b"],"value":[1,2]})"));
    EXPECT_EQ((store.GetDictionary<std::string, int>("item_json", "")), dictionary);

    // Keys need not be texts; a negative int comes back as a key too.
    const std::map<int, float> numbers = {{-1, 0.5f}, {7, 3.0f}};
    store.SetDictionary("item_json", "numbers", numbers);
    EXPECT_EQ((store.GetDictionary<int, float>("item_json", "numbers")), numbers);
}

TEST_F(SaveStoreTest, ADictionaryTextThatFailsPartWayGivesThePairsReadBeforeIt) {
    struct Case {
        const char* text;
        std::map<std::string, int> expected;
    };
    // Pairs are taken by position until one fails. With three keys and two values, c finds no
    // value and a and b remain. A second "a" ends the reading and leaves the first a at 1, not 3.
    // A spare value adds nothing, and the text "1" is no int, so that dictionary is empty.
    const Case cases[] = {
        {R"({"key":["a","b","c"],"value":[1,2]})", {{"a", 1}, {"b", 2}}},
        {R"({"key":["a","b","a"],"value":[1,2,3]})", {{"a", 1}, {"b", 2}}},
        {R"({"key":["a"],"value":[1,2]})", {{"a", 1}}},
        {R"({"key":["a"],"value":["1"]})", {}},
        {"not json", {}},
        {"", {}},
    };
    SaveDataManager& store = Boot();
    for (const Case& c : cases) {
        store.SetString("item_json", "", c.text);
        // Unlike lists, which come back empty after one bad element, a dictionary keeps what was
        // read before the failure. Code that reads one cannot tell a short result from a complete
        // one.
        EXPECT_EQ((store.GetDictionary<std::string, int>("item_json", "")), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace savedatatest
