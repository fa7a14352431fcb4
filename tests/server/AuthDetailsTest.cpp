// The persisted identity: where each field lives, the move of old plain
// secrets into the secret store, a new installation's identity, and the
// cache set-up by application version.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/utils/behaviours/Application.h"
#include "core/utils/hashes/Crypto.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/objects/Resources.h"
#include "platform/storage/SecretStore.h"
#include "server/cache/ServerCache.h"
#include "server/server/AuthDetails.h"
#include "server/server/VersionText.h"
#include "tests/support/TestStorage.h"
#include "tests/server/QueueFixture.h"

namespace queuetest {
namespace {

using platform::PlayerPrefs;
using platform::SecretStore;
using TBServer::Server::AuthDetails;
using TBServer::Server::VersionText;

// The engine member is constructed before the constructor's body runs, so the switch to memory
// storage comes after it. Each test gets a new fixture and makes that switch again.
class Identity : public ::testing::Test {
protected:
    Identity() { testsupport::UseMemoryStorage(); }
    testsupport::TestEngine m_engine;
};

TEST_F(Identity, SavedFieldsComeBackAndSecretsStayOutOfThePlainPreferences) {
    AuthDetails saved;
    saved.authCreationKey = "key";
    saved.authPlayerId = "p";
    saved.authInstallId = "i";
    saved.authGameEditionId = "android";
    saved.authGameEditionVersion = "1.0";
    saved.facebookAccessToken = "token";
    saved.authResourceVariant = "never saved";
    saved.freezeRequests = true;
    saved.SaveToPlayerPreferences();
    // Written straight to the preferences after the save, so the value loaded below has to come
    // from this entry and not from the "never saved" text set on the object.
    PlayerPrefs::SetString("authResourceVariant", "variant-b");

    AuthDetails loaded;
    loaded.LoadFromPlayerPreferences();
    EXPECT_EQ(loaded.authCreationKey, "key");
    EXPECT_EQ(loaded.authPlayerId, "p");
    EXPECT_EQ(loaded.authInstallId, "i");
    EXPECT_EQ(loaded.authGameEditionId, "android");
    EXPECT_EQ(loaded.authGameEditionVersion, "1.0");
    EXPECT_EQ(loaded.facebookAccessToken, "token");
    EXPECT_EQ(loaded.authResourceVariant, "variant-b");
    EXPECT_TRUE(loaded.freezeRequests);
    // Loading the right values does not show where they were kept. These checks do: neither secret
    // has a plain entry, and the key is found in the secret store under the same name.
    EXPECT_FALSE(PlayerPrefs::HasKey("authCreationKey"));
    EXPECT_FALSE(PlayerPrefs::HasKey("facebookAccessToken"));
    EXPECT_EQ(SecretStore::Get("authCreationKey"), "key");
}

// A new installation's empty secrets read back empty without a file; a
// key, and later its removal, reach the file.
TEST_F(Identity, EmptySecretsNeedNoSecretFileUntilAKeyComes) {
    testsupport::TempDataRoot root;
    const std::string path = SecretStore::DefaultFilePath();
    // The fixture chose memory storage; this test puts the secret store on a real file, because
    // whether that file exists is what it checks.
    ASSERT_TRUE(SecretStore::UseFile(path));
    AuthDetails identity;
    identity.SaveToPlayerPreferences();
    EXPECT_FALSE(std::filesystem::exists(path));

    identity.authCreationKey = "key";
    identity.SaveToPlayerPreferences();
    // The file is opened again before reading, so the values below depend on what reached the disk
    // and not on what the store still held.
    ASSERT_TRUE(SecretStore::UseFile(path));
    EXPECT_EQ(SecretStore::Get("authCreationKey"), "key");
    // The store reports an empty secret as absent, while an identity loaded from it gets an empty
    // text, as the end of this test shows.
    EXPECT_EQ(SecretStore::Get("facebookAccessToken"), std::nullopt);

    // Clearing a key that is already in the file must be written too; otherwise the old key would
    // come back on the next load.
    identity.authCreationKey.clear();
    identity.SaveToPlayerPreferences();
    ASSERT_TRUE(SecretStore::UseFile(path));
    AuthDetails loaded;
    loaded.LoadFromPlayerPreferences();
    EXPECT_EQ(loaded.authCreationKey, "");
    EXPECT_EQ(loaded.facebookAccessToken, "");
}

TEST_F(Identity, APlainSecretFromAnEarlierBuildMovesIntoTheSecretStore) {
    PlayerPrefs::SetString("authCreationKey", "old-key");
    PlayerPrefs::SetString("facebookAccessToken", "old-token");

    AuthDetails loaded;
    // Loading alone does the move. No save follows, yet the plain entries are gone and the key is
    // in the secret store.
    loaded.LoadFromPlayerPreferences();
    EXPECT_EQ(loaded.authCreationKey, "old-key");
    EXPECT_EQ(loaded.facebookAccessToken, "old-token");
    EXPECT_FALSE(PlayerPrefs::HasKey("authCreationKey"));
    EXPECT_FALSE(PlayerPrefs::HasKey("facebookAccessToken"));
    EXPECT_EQ(SecretStore::Get("authCreationKey"), "old-key");
}

TEST_F(Identity, MissingEntriesLoadEmptyAndOnlyOneSetsTheFreeze) {
    AuthDetails empty;
    empty.LoadFromPlayerPreferences();
    EXPECT_TRUE(empty.authPlayerId.empty());
    EXPECT_TRUE(empty.authCreationKey.empty());
    EXPECT_FALSE(empty.freezeRequests);
    // The entry is compared with 1, not tested for being non-zero, so 2 leaves requests unfrozen.
    for (const auto& [stored, frozen] : {std::pair{1, true}, std::pair{2, false}, std::pair{0, false}}) {
        PlayerPrefs::SetInt("freezeRequests", stored);
        // A new object for each value, so the true from the first pass cannot carry over into the
        // later ones.
        AuthDetails loaded;
        loaded.LoadFromPlayerPreferences();
        EXPECT_EQ(loaded.freezeRequests, frozen) << stored;
    }
}

TEST_F(Identity, TheInstallIdIsTheHmacOfTheSeedKeyedWithTheTimeNow) {
    AuthDetails details;
    // The seed enters the hash as the decimal text "1234", and the key is the test engine's time
    // in milliseconds, also as decimal text.
    details.initAuthInstallId(1234);
    EXPECT_EQ(details.authInstallId,
              ExpectedHmac(std::to_string(testsupport::TestEngine::EPOCH_MILLIS), std::string("1234")));
}

TEST_F(QueueTest, AFreshInstallationSavesItsNewIdentityAndTheVersionItWasInstalledOn) {
    Server& server = Start(false);
    const AuthDetails& identity = server.GetAuthDetails();
    EXPECT_EQ(identity.authInstallId.size(), 44u);
    EXPECT_EQ(identity.authGameEditionId, "android");
    EXPECT_EQ(PlayerPrefs::GetString("authInstallId"), identity.authInstallId);
    EXPECT_EQ(PlayerPrefs::GetString("authGameEditionVersion"), TBCore::Utils::Application::GetApplicationVersion());
    // No earlier version is stored, so the running version is recorded as the installed one too.
    EXPECT_EQ(PlayerPrefs::GetString("installed_on_version_key"), TBCore::Utils::Application::GetApplicationVersion());
    // The identity has been saved by now, but no player has been created, and loading reports
    // false for that. The test of a created player below ends with true.
    EXPECT_FALSE(server.LoadFromPlayerPreferences());
}

TEST_F(QueueTest, AnUpdateKeepsTheVersionFirstInstalledAndACreatedPlayerKeepsItsIdentity) {
    StorePlayer();
    // Stored before the server starts, so the start finds an older version. That version has to be
    // copied to the installed-on entry before the current one replaces it; in the other order
    // 1.1.0 would be lost.
    PlayerPrefs::SetString("authGameEditionVersion", "1.1.0");
    Server& server = Start(false);
    EXPECT_EQ(server.GetAuthDetails().authPlayerId, PLAYER_ID);
    EXPECT_EQ(server.GetAuthDetails().authInstallId, "install-7");
    EXPECT_EQ(PlayerPrefs::GetString("installed_on_version_key"), "1.1.0");
    EXPECT_EQ(PlayerPrefs::GetString("authGameEditionVersion"), TBCore::Utils::Application::GetApplicationVersion());
}

TEST_F(QueueTest, TheCreatedPlayersIdAndKeyAreKeptAndSaved) {
    Server& server = Start(false);
    JsonTable resources = OneThing("player-7");
    resources.Set("creation_key", "outer-key");
    // Two different creation keys are offered, and the one inside the extra data wins over the
    // outer one.
    resources.Set("extra_data", JsonTable{{"creation_key", "inner-key"}});
    // Written after the server has started, so the variant expected below shows that saving the
    // new player picks up the current entry.
    PlayerPrefs::SetString("authResourceVariant", "b");
    auto created = std::make_shared<ResponseObjectHandler>(resources, TBServer::Server::ServerCache::Create());

    server.SaveNewPlayerCreatedAuthDetails(created);
    EXPECT_EQ(server.GetAuthDetails().authPlayerId, "player-7");
    EXPECT_EQ(server.GetAuthDetails().authCreationKey, "inner-key");
    EXPECT_EQ(server.GetAuthDetails().authResourceVariant, "b");
    EXPECT_EQ(PlayerPrefs::GetString("authPlayerId"), "player-7");
    EXPECT_EQ(SecretStore::Get("authCreationKey"), "inner-key");
    EXPECT_TRUE(server.LoadFromPlayerPreferences());
}

TEST(VersionText, ComparesDottedVersionsPartByPart) {
    const auto v = [](const char* text) { return VersionText::Parse(text); };
    EXPECT_EQ(v("1.2.2.1135"), (std::vector<int>{1, 2, 2, 1135}));
    EXPECT_EQ(v(" 2.0\r"), (std::vector<int>{2, 0}));
    // Refused are texts with fewer than two or more than four parts, an empty part, letters, a
    // minus sign, and a part too large for an int.
    for (const char* bad : {"", "1", "1.", "a.b", "1.2.3.4.5", "1.-2", "1..2", "99999999999.1"}) {
        EXPECT_EQ(v(bad), std::nullopt) << bad;
    }
    // A missing part is not read as zero: 1.2 sorts before 1.2.0. Parts are compared as numbers,
    // so 1.10 comes after 1.9.9, although as text it would come before.
    EXPECT_LT(VersionText::Compare(*v("1.2"), *v("1.2.0")), 0);
    EXPECT_GT(VersionText::Compare(*v("1.10"), *v("1.9.9")), 0);
    EXPECT_EQ(VersionText::Compare(*v("3.1.4"), *v("3.1.4")), 0);
}

}  // namespace
}  // namespace queuetest
