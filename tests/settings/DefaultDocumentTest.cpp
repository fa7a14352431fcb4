#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/configs/GameSettingsConfig.h"
#include "core/utils/JsonSerializer.h"
#include "platform/GameObject.h"
#include "settings/gamesettings/GameSettingsExtensions.h"
#include "settings/gamesettings/GameSettingsManager.h"
#include "settings/interface/GameSettingsInterface.h"
#include "settings/interface/GameSettingsScriptable.h"
#include "tests/support/TestEngine.h"

namespace {

using TBGameSettings::GameSettings::GameSettings;
using TBGameSettings::GameSettings::GameSettingsExtensions;
using TBGameSettings::GameSettings::GameSettingsManager;

std::shared_ptr<GameSettings> ParseFile(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    bool ok = false;
    auto value = TBCore::Utils::JsonSerializer::JsonDecode(text.str(), ok);
    EXPECT_TRUE(ok && value.IsTable()) << path;
    auto document = std::make_shared<GameSettings>();
    if (const auto* table = value.AsTable()) document->ParseResponse(*table, true);
    return document;
}

// What a player needs to play a level with no back end at all.
void ExpectPlayable(const GameSettings& d) {
    EXPECT_EQ(d.gameID, "quillhaven");
    ASSERT_NE(d.gameplaySettings, nullptr);
    EXPECT_FALSE(d.gameplaySettings->havePassengers);
    EXPECT_GT(d.gameplaySettings->outOfFuelSpeedThreshold, 0.0f);
    ASSERT_NE(d.trainSettings, nullptr);
    EXPECT_GT(d.trainSettings->friction, 0.0f);
    EXPECT_GT(d.trainSettings->gravityMultiplier, 0.0f);
    EXPECT_GT(d.trainSettings->crawlSpeed, 0.0f);
    EXPECT_GT(d.trainSettings->rateOfFuelBurn, 0.0f);
    EXPECT_GT(d.trainSettings->skiddingAccelerationMax, d.trainSettings->skiddingAccelerationMin);
    EXPECT_GT(d.trainSettings->hapticsMaxChuffRate, d.trainSettings->hapticsMinChuffRate);
    ASSERT_NE(d.cameraSettings, nullptr);
    EXPECT_GT(d.cameraSettings->fullDistanceFromTarget, 0.0f);
    ASSERT_NE(d.economySettings, nullptr);
    EXPECT_GT(d.economySettings->levelCoinValueBase, 0.0f);
    ASSERT_NE(d.upgrades, nullptr);
    for (const auto& upgrade : {d.upgrades->fuelSettings, d.upgrades->powerSettings, d.upgrades->offlineUpgradeSettings}) {
        ASSERT_NE(upgrade, nullptr);
        ASSERT_NE(upgrade->cost, nullptr);
        ASSERT_NE(upgrade->value, nullptr);
        EXPECT_GT(upgrade->cost->initialValue, 0);
        EXPECT_TRUE(upgrade->upgradeName.has_value());
    }
    EXPECT_LE(d.upgrades->offlineUpgradeSettings->minTimeAway, d.upgrades->offlineUpgradeSettings->maxTimeAway);
    ASSERT_NE(d.gameOverVideoRewardButton, nullptr);
    ASSERT_NE(d.offlineEarningsVideoRewardButton, nullptr);
    ASSERT_NE(d.seasonSettings, nullptr);
    ASSERT_TRUE(d.seasonSettings->seasonOrder.has_value());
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

TEST(DefaultSettingsDocument, ThePeersShippedDocumentIsPlayableAndNewerThanTheBuiltInOne) {
    const std::string path = std::string(QH_CONTENT_DIR) + "/../tools/quillhaven-backend/data/games-settings.json";
    auto shipped = ParseFile(path);
    ExpectPlayable(*shipped);
    Content::GameSettingsConfig::Register();
    auto builtIn = Content::GameSettingsConfig::Load()->gameSettings;
    EXPECT_TRUE(shipped->IsNewer(builtIn.get()));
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
    EXPECT_EQ(document, sceneInterface.GetGameSettings());
    ExpectPlayable(*document);
    // No back-end client: nothing will answer, so nothing is left waiting.
    EXPECT_FALSE(manager.IsRequestSent());
}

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
