/*
 * Checks that two settings documents, the one built into the game and the one kept with the
 * back-end tool, can carry a player through a level and hold no key that parsing ignores. JSON
 * text is decoded to a table and parsed into a settings object, which is then inspected field by
 * field or written back to a table and compared with what was sent. The built-in document is
 * registered before it is loaded, while the peer's is read from disk. The last two tests start a
 * settings manager over a scene interface, once with the built-in asset filled in and once
 * without.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/configs/GameSettingsConfig.h"
#include "core/utils/json/JsonSerializer.h"
#include "platform/objects/GameObject.h"
#include "settings/gamesettings/GameSettingsExtensions.h"
#include "settings/gamesettings/GameSettingsManager.h"
#include "settings/interface/GameSettingsInterface.h"
#include "settings/interface/GameSettingsScriptable.h"
#include "tests/support/TestEngine.h"

namespace {

using TBGameSettings::GameSettings::GameSettings;
using TBGameSettings::GameSettings::GameSettingsExtensions;
using TBGameSettings::GameSettings::GameSettingsManager;

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

const std::string kPeerDocument = std::string(QH_CONTENT_DIR) + "/../tools/quillhaven-backend/data/games-settings.json";

// A file that cannot be opened fails the test but does not stop it: the function then returns an
// empty string, and the decoding step reports a second failure.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Falls back to an empty table when the text is not a JSON object, so callers can go on without a
// check. The expectation is non-fatal because a fatal assertion can only be used in a function
// that returns void.
JsonTable Decode(const std::string& text) {
    bool ok = false;
    auto value = TBCore::Utils::JsonSerializer::JsonDecode(text, ok);
    EXPECT_TRUE(ok && value.IsTable());
    return value.IsTable() ? *value.AsTable() : JsonTable{};
}

// The result is never null. After a failed read it is a document parsed from an empty table, so
// the failure shows up in the checks that follow.
std::shared_ptr<GameSettings> ParseFile(const std::string& path) {
    auto document = std::make_shared<GameSettings>();
    document->ParseResponse(Decode(ReadFile(path)), true);
    return document;
}

// Keys of `sent` that the parsed document does not write back: keys it
// never read, such as a misspelled one. Nested groups and records in
// arrays are compared level by level.
void CollectUnread(const JsonTable& sent, const JsonTable& read, const std::string& path,
                   std::vector<std::string>& unread) {
    // Walks the sent keys only, so extra keys that the document writes back, such as defaults, are
    // not reported. Values are not compared either: a key counts as read once it is present in the
    // output.
    for (const auto& [key, value] : sent) {
        const JsonValue* kept = read.Find(key);
        // A missing key is reported by its full path and not entered, since there is no
        // counterpart to compare its children with.
        if (kept == nullptr) {
            unread.push_back(path + key);
            continue;
        }
        // The path grows on the way down: an unread key "b" inside the group "a" is reported as
        // "a.b".
        if (value.IsTable() && kept->IsTable()) {
            CollectUnread(*value.AsTable(), *kept->AsTable(), path + key + ".", unread);
        } else if (value.IsList() && kept->IsList() && value.AsList()->size() == kept->AsList()->size()) {
            // Elements are paired by index, which is why the branch requires lists of equal
            // length. An unread key "b" in the second record of "a" is reported as "a[1].b".
            // Elements that are not tables on both sides are passed over.
            for (size_t i = 0; i < value.AsList()->size(); ++i) {
                const JsonValue& element = (*value.AsList())[i];
                const JsonValue& keptElement = (*kept->AsList())[i];
                if (element.IsTable() && keptElement.IsTable()) {
                    CollectUnread(*element.AsTable(), *keptElement.AsTable(),
                                  path + key + "[" + std::to_string(i) + "].", unread);
                }
            }
        }
    }
}

// What a player needs to play a level with no back end at all.
void ExpectPlayable(const GameSettings& d) {
    // The null checks are fatal because the lines after them dereference the pointer. A fatal
    // failure leaves this function only; the calling test carries on.
    EXPECT_EQ(d.gameID, "quillhaven");
    ASSERT_NE(d.gameplaySettings, nullptr);
    // Passengers ride in both documents: the carriages follow their count.
    EXPECT_TRUE(d.gameplaySettings->havePassengers);
    EXPECT_GT(d.gameplaySettings->minPassengers, 0);
    EXPECT_GT(d.gameplaySettings->numPassengersPerCarriage, 0);
    EXPECT_GT(d.gameplaySettings->outOfFuelSpeedThreshold, 0.0f);
    ASSERT_NE(d.trainSettings, nullptr);
    EXPECT_GT(d.trainSettings->friction, 0.0f);
    EXPECT_GT(d.trainSettings->gravityMultiplier, 0.0f);
    EXPECT_GT(d.trainSettings->crawlSpeed, 0.0f);
    EXPECT_GT(d.trainSettings->rateOfFuelBurn, 0.0f);
    // Strictly greater, so a range whose two ends are equal fails as well.
    EXPECT_GT(d.trainSettings->skiddingAccelerationMax, d.trainSettings->skiddingAccelerationMin);
    EXPECT_GT(d.trainSettings->hapticsMaxChuffRate, d.trainSettings->hapticsMinChuffRate);
    ASSERT_NE(d.cameraSettings, nullptr);
    EXPECT_GT(d.cameraSettings->fullDistanceFromTarget, 0.0f);
    ASSERT_NE(d.economySettings, nullptr);
    EXPECT_GT(d.economySettings->levelCoinValueBase, 0.0f);
    ASSERT_NE(d.upgrades, nullptr);
    // The three upgrades go through one loop, which also establishes that the pointers used for
    // the time-away check below are not null.
    for (const auto& upgrade : {d.upgrades->fuelSettings, d.upgrades->powerSettings, d.upgrades->offlineUpgradeSettings}) {
        ASSERT_NE(upgrade, nullptr);
        ASSERT_NE(upgrade->cost, nullptr);
        ASSERT_NE(upgrade->value, nullptr);
        EXPECT_GT(upgrade->cost->initialValue, 0);
        EXPECT_TRUE(upgrade->upgradeName.has_value());
    }
    // Equal limits are accepted here, unlike the skidding and chuff-rate ranges above.
    EXPECT_LE(d.upgrades->offlineUpgradeSettings->minTimeAway, d.upgrades->offlineUpgradeSettings->maxTimeAway);
    ASSERT_NE(d.gameOverVideoRewardButton, nullptr);
    ASSERT_NE(d.offlineEarningsVideoRewardButton, nullptr);
    ASSERT_NE(d.seasonSettings, nullptr);
    ASSERT_TRUE(d.seasonSettings->seasonOrder.has_value());
    // Seasons are numbered from 0 to 3 inclusive; an entry of 4 would fail.
    for (int32_t season : *d.seasonSettings->seasonOrder) {
        EXPECT_GE(season, 0);
        EXPECT_LE(season, 3);
    }
    ASSERT_NE(d.GetAdSettings(), nullptr);
    ASSERT_NE(GameSettingsExtensions::GetForceConnectionSettings(&d), nullptr);
    // The gate must never lock out a player who is offline from the start.
    EXPECT_FALSE(GameSettingsExtensions::GetForceConnectionSettings(&d)->enabled);
}

TEST(DefaultSettingsDocument, TheBuiltInDocumentIsCompleteAndPlayable) {
    Content::GameSettingsConfig::Register();
    auto asset = Content::GameSettingsConfig::Load();
    ASSERT_NE(asset, nullptr);
    ASSERT_NE(asset->gameSettings, nullptr);
    ExpectPlayable(*asset->gameSettings);
}

// The comparison is directional: the shipped document is asked whether it is newer than the
// built-in one, so two documents of the same age would not be expected to pass.
TEST(DefaultSettingsDocument, ThePeersShippedDocumentIsPlayableAndNewerThanTheBuiltInOne) {
    auto shipped = ParseFile(kPeerDocument);
    ExpectPlayable(*shipped);
    Content::GameSettingsConfig::Register();
    auto builtIn = Content::GameSettingsConfig::Load()->gameSettings;
    EXPECT_TRUE(shipped->IsNewer(builtIn.get()));
}

// Parsing followed by writing back acts as a filter: what the parser does not know is lost on the
// way, and the comparison with the original table brings it to light. Both documents start as text
// here, so they go through the same steps.
TEST(DefaultSettingsDocument, EveryKeyOfBothDocumentsIsOneTheDocumentReads) {
    const struct {
        const char* name;
        std::string text;
    } documents[] = {
        {"built-in", std::string(Content::GameSettingsConfig::Text())},
        {"peer", ReadFile(kPeerDocument)},
    };
    for (const auto& document : documents) {
        const JsonTable sent = Decode(document.text);
        GameSettings parsed;
        parsed.ParseResponse(sent, true);
        std::vector<std::string> unread;
        CollectUnread(sent, parsed.GenerateHashTable(false), "", unread);
        EXPECT_TRUE(unread.empty()) << document.name << " document: " << testing::PrintToString(unread);
    }
}

// The built-in document is read straight from its text at start-up; the
// settings are those the decoded table gives, key for key.
TEST(DefaultSettingsDocument, TheBuiltInDocumentLoadsAsItsDecodedTableReads) {
    Content::GameSettingsConfig::Register();
    const auto loaded = Content::GameSettingsConfig::Load()->gameSettings;
    ASSERT_NE(loaded, nullptr);
    const JsonTable sent = Decode(std::string(Content::GameSettingsConfig::Text()));
    GameSettings fromTable;
    fromTable.ParseResponse(sent, true);

    // Comparing the written-back tables covers nested groups too, while the loop below asks for
    // the presence of the top-level keys alone.
    EXPECT_EQ(loaded->GenerateHashTable(false), fromTable.GenerateHashTable(false));
    for (const auto& [key, value] : sent) EXPECT_TRUE(loaded->HasField(key)) << key;
}

TEST(DefaultSettingsDocument, BothDocumentsLetTheMediationAdapterServeEveryAdvertKind) {
    Content::GameSettingsConfig::Register();
    // Each row holds shared ownership of its document, which keeps it alive while the raw pointer
    // to it is in use in the loop.
    const struct {
        const char* name;
        std::shared_ptr<GameSettings> document;
    } documents[] = {
        {"built-in", Content::GameSettingsConfig::Load()->gameSettings},
        {"peer", ParseFile(kPeerDocument)},
    };
    for (const auto& d : documents) {
        const auto waterfall = GameSettingsExtensions::GetAdPlacementProviderWaterfallSettings(d.document.get());
        ASSERT_NE(waterfall, nullptr) << d.name;
        // Pointers to the four optional lists let one loop check them all. Hence the double
        // dereference below: the first reaches the optional, the second its list, which must hold
        // exactly one entry.
        for (const auto* kind :
             {&waterfall->interstitial, &waterfall->reward, &waterfall->banner, &waterfall->playable}) {
            ASSERT_TRUE(kind->has_value()) << d.name;
            EXPECT_EQ(**kind, std::vector<std::optional<std::string>>{"IronSource"}) << d.name;
        }
    }
}

TEST(DefaultSettingsDocument, AnOfflineStartReadsTheSceneDocument) {
    testsupport::TestEngine engine;
    Content::GameSettingsConfig::Register();
    auto& object = platform::GameObject::Create("StartUp");
    auto& sceneInterface = object.AddComponent<TBGameSettings::Interface::GameSettingsInterface>();
    Content::GameSettingsConfig::FillInterface(sceneInterface);

    GameSettingsManager manager;
    manager.Initialise(&sceneInterface);
    auto document = manager.GetGameSettings();
    // Pointer equality: the manager hands out the very object the interface holds, not a copy of
    // it.
    EXPECT_EQ(document, sceneInterface.GetGameSettings());
    ExpectPlayable(*document);
    // No back-end client: nothing will answer, so nothing is left waiting.
    EXPECT_FALSE(manager.IsRequestSent());
}

// The interface itself answers null, yet the manager still gives its callers a document. That one
// is bare, with no train settings, so code that reads a group from it has to check the group for
// null.
TEST(DefaultSettingsDocument, AnInterfaceWithoutAnAssetGivesNoDocument) {
    testsupport::TestEngine engine;
    auto& object = platform::GameObject::Create("StartUp");
    auto& sceneInterface = object.AddComponent<TBGameSettings::Interface::GameSettingsInterface>();
    EXPECT_EQ(sceneInterface.GetGameSettings(), nullptr);
    GameSettingsManager manager;
    manager.Initialise(&sceneInterface);
    ASSERT_NE(manager.GetGameSettings(), nullptr);
    EXPECT_EQ(manager.GetGameSettings()->trainSettings, nullptr);
}

}  // namespace
