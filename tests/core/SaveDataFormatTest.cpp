// The stored text of a bucket: its envelope, the older plain form, every
// number form the writer prints, and what becomes of a text that cannot be
// read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/savedata/LenientJsonReader.h"
#include "core/utils/behaviours/Application.h"
#include "tests/core/JsonPrinting.h"
#include "tests/core/SaveDataFixture.h"

namespace savedatatest {
namespace {

using TBCore::SaveData::LenientJsonReader;
using TBCore::Utils::Compression;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonSerializer;
using platform::PlayerPrefs;

// ---- the envelope ----

TEST_F(SaveStoreTest, ABucketIsStoredAsAnEnvelopeAroundItsPackedTable) {
    SaveDataManager& store = Boot();
    store.SetString("vendor_id", "", "device-1");
    store.SaveToDisk();

    const std::string stored = PlayerPrefs::GetString("BUCKET_DEVICE");
    bool success = false;
    // Decoded with the plain codec, not the lenient reader, so the envelope itself has to stay
    // readable without the extra number forms.
    const JsonValue envelope = JsonSerializer::JsonDecode(stored, success);
    ASSERT_TRUE(success) << stored;
    ASSERT_TRUE(envelope.IsTable());
    // With three members and each one checked below, nothing else can slip into the envelope
    // unnoticed.
    EXPECT_EQ(envelope.Size(), 3u);
    EXPECT_EQ(*envelope.Find("version"), JsonValue(TBCore::Utils::Application::GetApplicationVersion()));
    EXPECT_EQ(*envelope.Find("compressed"), JsonValue(true));
    ASSERT_TRUE(envelope.Find("data")->IsString());

    const std::string table = Compression::DecompressStringGZip(*envelope.Find("data")->AsString());
    // The expected text comes from the codec itself, so the check does not depend on its spacing.
    // The table inside holds the value under the full key, which for an empty sub-key is the key
    // alone.
    EXPECT_EQ(table, *JsonSerializer::JsonEncode(JsonValue(JsonTable{{"vendor_id", JsonValue("device-1")}})));
}

TEST_F(SaveStoreTest, TheOlderPlainFormIsReadAsTheBucketsTable) {
    PlayerPrefs::SetString("GDPR", R"({"agreed_abc":1, "time_agreed_abc":"1700000000000"})");
    // A "compressed" of false leaves the outer object as the table, so RATING_SHOWN is found
    // beside the flag. GDPR above has no such member at all and is read the same way.
    PlayerPrefs::SetString("BUCKET_RATING", R"({"compressed":false, "RATING_SHOWN":1})");
    SaveDataManager& store = Boot();

    EXPECT_TRUE(store.GetBool("agreed_", "abc", false));
    EXPECT_EQ(store.GetLong("time_agreed_", "abc", 0), 1700000000000);
    EXPECT_TRUE(store.GetBool("RATING_SHOWN", "", false));
    // Reading the older form does not mark a bucket as changed, so a save leaves that text alone
    // until a value in it is written.
    for (const BucketBase* bucket : store.GetBuckets()) EXPECT_FALSE(bucket->NeedsSaveToDisk());

    store.SetBool("agreed_", "def", true);
    store.SaveToDisk();
    // Three entries: the two read from the plain text and the new agreed_def. A rewrite has to
    // carry over what was loaded, not just the change.
    EXPECT_EQ(PackedTable(PlayerPrefs::GetString("GDPR"))->Size(), 3u) << "rewritten in the current form";
}

// ---- numbers the codec writes but does not read ----

TEST_F(SaveStoreTest, FloatsOfEveryFormSurviveASaveAndALoad) {
    const float values[] = {5e-05f,
                            3.0f,
                            -0.0f,
                            0.1f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    {
        SaveDataManager& store = Boot();
        for (size_t i = 0; i < std::size(values); ++i) store.SetFloat("item_json", std::to_string(i), values[i]);
        // NaN is stored apart from the array because it is unequal to itself and would fail the
        // EXPECT_EQ in the loop below.
        store.SetFloat("item_json", "nan", std::numeric_limits<float>::quiet_NaN());
        store.SetInt("item_count", "", 7);
        store.SaveToDisk();
    }
    SaveDataManager& store = Boot();
    for (size_t i = 0; i < std::size(values); ++i) {
        // The default 1.0f is not among the values, so a read that fell back to it cannot pass for
        // a match.
        EXPECT_EQ(store.GetFloat("item_json", std::to_string(i), 1.0f), values[i]) << values[i];
    }
    EXPECT_TRUE(std::isnan(store.GetFloat("item_json", "nan", 1.0f)));
    EXPECT_EQ(store.GetInt("item_count", "", 0), 7) << "the rest of the bucket loads with them";
    EXPECT_FALSE(m_log.Any(platform::LogLevel::Error));
}

TEST_F(SaveStoreTest, ExponentsWithoutAPointAndLargeIntegersInAStoredTableAreRead) {
    // The stored names are key plus sub-key: "repeat_shown_count" and "1" give
    // repeat_shown_count1. The time is a text because GetLong reads its value from a text.
    PlayerPrefs::SetString("BUCKET_SPECIAL_OFFER",
                           EnvelopeOf(R"({"last_offer_time":"5", "repeat_shown_count1":5E-05})"));
    SaveDataManager& store = Boot();
    EXPECT_EQ(store.GetFloat("repeat_shown_count", "1", 0.0f), 5e-05f);
    EXPECT_EQ(store.GetLong("last_offer_time", "", 0), 5);

    // The codec writes a 64-bit integer of 10^15 as 1E+15.
    store.SetValue("repeat_shown_count", "2", JsonValue(int64_t{1000000000000000}));
    store.SaveToDisk();
    // An exponent form comes back as a float, so the integer 10^15 is read with GetFloat and
    // compared with the float nearest to it.
    EXPECT_EQ(Boot().GetFloat("repeat_shown_count", "2", 0.0f), 1e15f);
}

struct LenientCase {
    // A C string, so a case cannot hold an embedded null character.
    const char* text;
    const char* expected;  // as the codec writes the result; null for a failure
};

TEST(SaveDataLenientJson, ReadsTheWritersNumberFormsAndNothingElseChanges) {
    // Numbers with an exponent but no point become floats and are printed as such: 5E-05 shows as
    // 4.99999987368938E-05 and -1E+15 as -999999986991104, the nearest floats. The same words
    // inside a quoted text or key stay as they are, even after an escaped quote. A longer word
    // such as NaNa, an exponent without digits and 1E+99, which is beyond a float, make the whole
    // text fail.
    const LenientCase cases[] = {
        {R"({"a":5E-05})", R"({"a":4.99999987368938E-05})"},
        {R"({"a":-1E+15, "b":[1E-07]})", R"({"a":-999999986991104, "b":[1.0000000116861E-07]})"},
        {R"({"a":NaN, "b":Infinity, "c":-Infinity, "d":0, "e":1})",
         R"({"a":NaN, "b":Infinity, "c":-Infinity, "d":0, "e":1})"},
        {R"([[NaN, 2], {"x":[Infinity]}])", R"([[NaN, 2], {"x":[Infinity]}])"},
        {R"({"NaN":"Infinity 1E+15 \" NaN"})", R"({"NaN":"Infinity 1E+15 \" NaN"})"},
        {R"({"a":1.5, "b":"text"})", R"({"a":1.5, "b":"text"})"},
        {R"({"a":NaNa})", nullptr},
        {R"({"a":1E})", nullptr},
        {R"({"a":1E+99})", nullptr},
        {R"({"a":)", nullptr},
        {"not json", nullptr},
    };
    for (const LenientCase& c : cases) {
        const std::optional<JsonValue> value = LenientJsonReader::Decode(c.text);
        if (c.expected == nullptr) {
            EXPECT_FALSE(value.has_value()) << c.text;
        } else {
            ASSERT_TRUE(value.has_value()) << c.text;
            // Comparing the encoded text also works for NaN, which would not be equal to itself as
            // a value.
            EXPECT_EQ(JsonSerializer::JsonEncode(*value), std::optional<std::string>(c.expected)) << c.text;
        }
    }
    // A bare NaN with no list or object around it is accepted too, and is held as a float.
    EXPECT_TRUE(LenientJsonReader::Decode("NaN")->AsFloat() != nullptr);
}

// ---- unreadable bucket texts ----

struct UnreadableCase {
    const char* name;
    std::string text;
};

// The cases go inwards through the layers: the outer text, the envelope's members, the Base64, the
// gzip data and at last the packed text. A "compressed" that is the text "true" makes the bucket
// unreadable; it is not taken for the older plain form.
std::vector<UnreadableCase> UnreadableCases() {
    return {
        {"not JSON", "not json"},
        {"cut short", R"({"agreed_abc":1)"},
        {"a list", R"([1, 2])"},
        {"a text", R"("text")"},
        {"compressed is no boolean", R"({"compressed":"true", "data":""})"},
        {"data is no text", R"({"compressed":true, "data":5})"},
        {"data is missing", R"({"compressed":true})"},
        {"data is no Base64", R"({"compressed":true, "data":"@@not base64@@"})"},
        {"data is no gzip", R"({"compressed":true, "data":"cGxhaW4gdGV4dA=="})"},
        {"packed text is no JSON", EnvelopeOf("not json")},
        {"packed text is no object", EnvelopeOf("[1]")},
    };
}

TEST_F(SaveStoreTest, AnUnreadableBucketStartsEmptyKeepsItsTextAsideAndLeavesTheOthersReadable) {
    for (const UnreadableCase& c : UnreadableCases()) {
        SCOPED_TRACE(c.name);
        // Each case needs new storage. The first unreadable text of a bucket is never replaced, so
        // the first case's backup would otherwise still be there in the next one.
        testsupport::UseMemoryStorage();
        m_log.Clear();
        PlayerPrefs::SetString("GDPR", c.text);
        // The neighbours use one form each, envelope and plain, and are created after GDPR, so
        // they show that loading goes on past the failure.
        PlayerPrefs::SetString("BUCKET_HAPTIC_MANAGER", EnvelopeOf(R"({"haptic_enabled":0})"));
        PlayerPrefs::SetString("BUCKET_RATING", R"({"RATING_SHOWN":1})");

        SaveDataManager* store = nullptr;
        // The store is taken as a pointer because a reference declared inside the macro would end
        // with the macro's own block.
        ASSERT_NO_THROW(store = &Boot());

        EXPECT_TRUE(store->GetBucketForKey("agreed_")->GetData().Empty());
        // An emptied bucket is not marked as changed, so a save without a new value does not write
        // an empty table over the unreadable text.
        EXPECT_FALSE(store->GetBucketForKey("agreed_")->NeedsSaveToDisk());
        EXPECT_FALSE(store->GetBool("haptic_enabled", "", true));
        EXPECT_TRUE(store->GetBool("RATING_SHOWN", "", false));
        EXPECT_EQ(PlayerPrefs::GetString("GDPR_unreadable_backup"), c.text);
        EXPECT_TRUE(m_log.Contains("GDPR cannot be read")) << "logged";

        // This write marks the bucket, and the save then replaces the unreadable text with a good
        // envelope. From here on the backup is the one place that still holds the old text.
        store->SetBool("agreed_", "abc", true);
        store->SaveToDisk();
        EXPECT_EQ(PlayerPrefs::GetString("GDPR_unreadable_backup"), c.text) << "kept past the next save";
        EXPECT_TRUE(Boot().GetBool("agreed_", "abc", false));
    }
}

TEST_F(SaveStoreTest, TheFirstUnreadableTextIsNeverReplacedAndTheLatestOtherOneIsKeptBesideIt) {
    PlayerPrefs::SetString("GDPR", "first");
    Boot();
    // Nothing was saved in between, so the second start meets the same text "first" and has
    // nothing new to keep.
    Boot();
    EXPECT_EQ(PlayerPrefs::GetString("GDPR_unreadable_backup"), "first");
    EXPECT_FALSE(PlayerPrefs::HasKey("GDPR_unreadable_backup_latest")) << "the same text again";

    // "second" goes to the _latest key because the first backup is taken, and "third" then
    // replaces it there. Of three different texts the first and the last remain.
    for (const char* later : {"second", "third"}) {
        PlayerPrefs::SetString("GDPR", later);
        Boot();
        EXPECT_EQ(PlayerPrefs::GetString("GDPR_unreadable_backup"), "first");
        EXPECT_EQ(PlayerPrefs::GetString("GDPR_unreadable_backup_latest"), later);
    }
}

}  // namespace
}  // namespace savedatatest
