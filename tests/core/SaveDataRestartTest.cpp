// Saved values across a restart on the same preferences file, and the
// start-up's saving on pause, quit and explicit requests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/facade/CoreAccess.h"
#include "core/interface/SaveDataInterface.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/startup/Bootstrap.h"
#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/SceneManager.h"
#include "platform/storage/SqlitePrefsBackend.h"
#include "tests/core/SaveDataFixture.h"
#include "tests/support/TestEngine.h"

namespace savedatatest {
namespace {

using TBCore::Brolvane;
using platform::PlayerPrefs;

// What the file itself holds, read beside the running store.
std::optional<JsonTable> BucketOnDisk(const std::string& path, const std::string& bucketKey) {
    // Opens the path a second time instead of asking PlayerPrefs, so a value that is still just in
    // memory does not count as saved.
    const auto reader = platform::SqlitePrefsBackend::Open(path);
    if (reader == nullptr) return std::nullopt;
    const std::optional<platform::PrefsSnapshot> snapshot = reader->Load();
    if (!snapshot) return std::nullopt;
    const auto found = snapshot->find(bucketKey);
    // A bucket that has not been written gives nullopt, which the tests below use to say that
    // nothing was saved.
    if (found == snapshot->end()) return std::nullopt;
    const std::string* text = std::get_if<std::string>(&found->second);
    // A preference may hold a number as well as a text; a bucket has to be a text.
    if (text == nullptr) return std::nullopt;
    return PackedTable(*text);
}

class SaveRestart : public ::testing::Test {
protected:
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    SaveRestart() : m_path(m_root.DataFile(PlayerPrefs::FILE_NAME)) { EXPECT_TRUE(PlayerPrefs::UseFile(m_path)); }

    // As a new process would: the values in memory are gone and the file is
    // opened again.
    void Restart() {
        ASSERT_TRUE(PlayerPrefs::UseMemory());
        // Shows that the switch to memory really dropped the values. Otherwise a later read could
        // pass without touching the file.
        ASSERT_FALSE(PlayerPrefs::HasKey("BUCKET_USE_STATS"));
        ASSERT_TRUE(PlayerPrefs::UseFile(m_path));
    }

    // Declared before m_path on purpose: members are initialised in this order, and m_path is
    // computed from m_root.
    testsupport::TempDataRoot m_root;
    std::string m_path;
};

TEST_F(SaveRestart, EveryValueKindComesBackFromTheReopenedFileInAFreshStore) {
    using Buckets = TBCore::SaveData::BucketUseStats;
    // 2^53 + 1, the first whole number a double cannot hold, so a rounding step on the way to the
    // file or back would show.
    const int64_t beyondDoubles = (int64_t{1} << 53) + 1;
    {
        // The inner block destroys this store before the restart, so nothing but the file links it
        // to the second one.
        SaveDataManager store;
        store.Initialise(nullptr);
        store.SetInt(Buckets::SESSION_COUNT, "", 42);
        store.SetInt(Buckets::BOOT_COUNT, "", std::numeric_limits<int>::min());
        store.SetInt(Buckets::TOTAL_NUMBER_OF_PLAYS, "", std::numeric_limits<int>::max());
        store.SetBool("agreed_", "abc", true);
        store.SetBool("agreed_", "def", false);
        // The three finite floats take different printed forms: 3 without a point, a negative
        // fraction and one with an exponent.
        store.SetFloat("last_offer_time", "whole", 3.0f);
        store.SetFloat("last_offer_time", "part", -0.1f);
        store.SetFloat("last_offer_time", "small", 5e-05f);
        store.SetFloat("last_offer_time", "nan", std::numeric_limits<float>::quiet_NaN());
        store.SetLong(Buckets::INSTALL_TIME, "", beyondDoubles);
        store.SetLong(Buckets::ACCUMULATIVE_SESSION_TIME, "", std::numeric_limits<int64_t>::min());
        store.SetString("vendor_id", "", "caf\xC3\xA9 \"\\\n");
        // An empty text and a null are different values and have to stay so after the restart, as
        // the two reads below check.
        store.SetString("AB_TEST_GROUP", "empty", "");
        store.SetString("AB_TEST_GROUP", "null", std::nullopt);
        store.SetList<std::string>("item_json", "list", {"a", "b"});
        store.SetDictionary<std::string, int64_t>("item_json", "dict", {{"x", beyondDoubles}, {"y", -1}});
        store.SaveToDisk();
        // SaveToDisk puts the buckets into PlayerPrefs, and this call brings them to the file.
        // Both have to come before Restart(), which drops what is in memory.
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    Restart();

    SaveDataManager store;
    store.Initialise(nullptr);
    EXPECT_EQ(store.GetInt(Buckets::SESSION_COUNT, "", 0), 42);
    EXPECT_EQ(store.GetInt(Buckets::BOOT_COUNT, "", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt(Buckets::TOTAL_NUMBER_OF_PLAYS, "", 0), std::numeric_limits<int>::max());
    EXPECT_TRUE(store.GetBool("agreed_", "abc", false));
    // The default is true, so a false here can only come from the stored 0.
    EXPECT_FALSE(store.GetBool("agreed_", "def", true));
    EXPECT_EQ(store.GetFloat("last_offer_time", "whole", 0.0f), 3.0f);
    EXPECT_EQ(store.GetFloat("last_offer_time", "part", 0.0f), -0.1f);
    EXPECT_EQ(store.GetFloat("last_offer_time", "small", 0.0f), 5e-05f);
    EXPECT_TRUE(std::isnan(store.GetFloat("last_offer_time", "nan", 0.0f)));
    EXPECT_EQ(store.GetLong(Buckets::INSTALL_TIME, "", 0), beyondDoubles);
    EXPECT_EQ(store.GetLong(Buckets::ACCUMULATIVE_SESSION_TIME, "", 0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(store.GetString("vendor_id", "", ""), std::optional<std::string>("caf\xC3\xA9 \"\\\n"));
    // The default "d" would show up if the empty text had been lost or taken for a missing value.
    EXPECT_EQ(store.GetString("AB_TEST_GROUP", "empty", "d"), std::optional<std::string>(""));
    EXPECT_EQ(store.GetString("AB_TEST_GROUP", "null", "d"), std::nullopt);
    EXPECT_EQ(store.GetList<std::string>("item_json", "list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ((store.GetDictionary<std::string, int64_t>("item_json", "dict")),
              (std::map<std::string, int64_t>{{"x", beyondDoubles}, {"y", -1}}));
    // Loading leaves no bucket marked, so a start without changes causes no writes.
    for (const BucketBase* bucket : store.GetBuckets()) EXPECT_FALSE(bucket->NeedsSaveToDisk());
}

// ---- through start-up and the facade ----

class StartedGame : public SaveRestart {
protected:
    // The base class has already pointed PlayerPrefs at the file when this runs. Scenes are
    // registered before one is loaded by name, and the single step lets start-up run before the
    // test body begins.
    StartedGame() {
        RegisterContent();
        EXPECT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
        m_engine.Step();
    }

    // Dereferences without a check, so it is for use after the constructor has brought the core
    // up.
    Brolvane::CoreAccess& Core() { return *Brolvane::Core(); }
    // Leaves out the system's tracking flag, which the consent manager stores
    // itself once the advertising identifier answers; none when nothing else is there.
    std::optional<JsonTable> GdprOnDisk() const {
        std::optional<JsonTable> bucket = BucketOnDisk(m_path, "GDPR");
        if (!bucket) return std::nullopt;
        bucket->Erase("agreed_device_constent");
        bucket->Erase("time_agreed_device_constent");
        // A bucket that held nothing but the flag counts as none. The tests can then compare with
        // nullopt whether or not the flag has been stored yet.
        if (bucket->Empty()) return std::nullopt;
        return bucket;
    }

    // Created after the base class has opened the file and destroyed before the temporary folder
    // goes, so the engine does not outlive its storage.
    testsupport::TestEngine m_engine;
};

TEST_F(StartedGame, PausingWritesAndFlushesTheChangedBucketsButResumingDoesNot) {
    // The facade takes the value before the sub-key, the other way round from the store's SetBool.
    Core().SetBool("agreed_", true, "abc");
    platform::Engine::Pause(false);
    // Pause(false) is the resume, and the change is still pending after it. This also shows that
    // the entry found below comes from the real pause.
    EXPECT_EQ(GdprOnDisk(), std::nullopt);

    platform::Engine::Pause(true);
    EXPECT_EQ(GdprOnDisk(), (JsonTable{{"agreed_abc", JsonValue(1)}}));
}

TEST_F(StartedGame, AnExplicitSaveAndQuittingWriteAndFlush) {
    Core().SetString("AB_TEST_GROUP", "group_a", "test_1");
    Core().SaveBucketData();
    // The two literals are joined by the compiler into AB_TEST_GROUPtest_1: the key and the
    // sub-key with nothing between them.
    EXPECT_EQ(BucketOnDisk(m_path, "BUCKET_CLIENT_AB"), (JsonTable{{"AB_TEST_GROUP" "test_1", JsonValue("group_a")}}));

    Core().SetLong("time_agreed_", 1700000000000, "abc");
    // No explicit save after SetLong, so the entry found on disk was both written and flushed by
    // quitting. A long is stored as a text.
    platform::Engine::Quit();
    EXPECT_EQ(GdprOnDisk(), (JsonTable{{"time_agreed_abc", JsonValue("1700000000000")}}));
}

TEST_F(StartedGame, TheFacadeTakesTheDefaultBeforeTheSubKeyAndHandsBothOn) {
    Core().SetInt("banner_counter", 3, "menu");
    Core().SetFloat("last_offer_time", 2.5f, "x");
    Core().SetList<std::string>("item_json", {"a"}, "1");
    Core().SetDictionary<std::string, int>("item_json", {{"k", 1}}, "2");

    EXPECT_EQ(Core().GetInt("banner_counter", 0, "menu"), 3);
    // Nothing is stored for shop, so the answer is the default 9. If the facade mixed up its
    // arguments, the 3 stored for menu or an error would show here.
    EXPECT_EQ(Core().GetInt("banner_counter", 9, "shop"), 9);
    EXPECT_EQ(Core().GetFloat("last_offer_time", 0.0f, "x"), 2.5f);
    EXPECT_EQ(Core().GetList<std::string>("item_json", "1"), std::vector<std::string>{"a"});
    EXPECT_EQ((Core().GetDictionary<std::string, int>("item_json", "2")), (std::map<std::string, int>{{"k", 1}}));
    // The facade lets the store's exception through, so game code meets it at the call with the
    // wrong key.
    EXPECT_THROW(Core().SetInt("never_registered", 1), TBCore::SaveData::UnregisteredKeyError);
    Core().DeleteKey("banner_counter", "menu");
    // The default comes back after the delete, which shows that the sub-key reached the store and
    // the right entry went.
    EXPECT_EQ(Core().GetInt("banner_counter", 9, "menu"), 9);
}

// A game's save interface with one bucket of its own.
class GameSaveInterface : public TBCore::Interface::SaveDataInterface {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& bucketsToAdd) override {
        // The bucket is handed over as a unique_ptr, so the list owns it from here on.
        bucketsToAdd.push_back(std::make_unique<TestBucket>("BUCKET_GAME", std::vector<std::string>{"coins"}));
    }
};

TEST_F(SaveRestart, StartUpHandsTheScenesSaveInterfaceToTheStore) {
    // Built on SaveRestart and not on StartedGame, because that fixture would start the game's own
    // boot scene first, without this save interface.
    testsupport::TestEngine engine;
    platform::SceneManager::RegisterScene("SaveBoot", [](platform::Scene&) {
        platform::GameObject& object = platform::GameObject::Create("Bootstrap");
        auto& saveData = object.AddComponent<GameSaveInterface>();
        // The pointer is set while the scene is being built, before the engine steps, so start-up
        // finds the interface in place. Both components sit on the same object.
        object.AddComponent<TBCore::Bootstrap>().m_saveDataInterface = &saveData;
    });
    ASSERT_TRUE(platform::SceneManager::LoadScene("SaveBoot"));
    engine.Step();

    // "coins" is registered by the game's bucket alone, so this call would raise if the interface
    // had not reached the store.
    Brolvane::Core()->SetInt("coins", 250);
    Brolvane::Core()->SaveBucketData();
    EXPECT_EQ(BucketOnDisk(m_path, "BUCKET_GAME"), (JsonTable{{"coins", JsonValue(250)}}));
}

}  // namespace
}  // namespace savedatatest
