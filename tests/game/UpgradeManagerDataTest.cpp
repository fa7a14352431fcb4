// The game's three upgrades, registered from the settings when the game
// scene comes up and kept in step with settings updates.
#include <gtest/gtest.h>

#include <memory>

#include "game/upgrades/ProjectUpgrades.h"
#include "game/upgrades/UpgradeManagerData.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/objects/GameObject.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "tests/gameplay/ToolkitSettings.h"
#include "tests/gameplay/ToolkitWorld.h"
#include "tests/support/LogCapture.h"

namespace {

using TBGameplay::UpgradeManager;
using GameSettings = TBGameSettings::GameSettings::GameSettings;
using UpgradeSettings = GameSettings::UpgradeSettings;

// Builds one linear upgrade track. The tests read it as start plus level times step, with steps of
// 10 for the cost and 1 for the value: a track of 50.0 is worth 52.0 at level 2.
std::shared_ptr<UpgradeSettings> Track(const char* name, int64_t cost, float value) {
    auto track = std::make_shared<UpgradeSettings>();
    track->upgradeName = name;
    track->cost = std::make_shared<UpgradeSettings::Cost>();
    track->cost->initialValue = cost;
    track->cost->increaseValue = 10.0f;
    track->value = std::make_shared<UpgradeSettings::Value>();
    track->value->initialValue = value;
    track->value->increaseValue = 1.0f;
    return track;
}

// The three start costs differ, so a track registered under the wrong name would show up as the
// wrong cost.
std::shared_ptr<GameSettings> DocumentWithUpgrades() {
    auto document = std::make_shared<GameSettings>();
    document->upgrades = std::make_shared<GameSettings::Upgrades>();
    document->upgrades->powerSettings = Track(ProjectUpgrades::POWER, 100, 5.0f);
    document->upgrades->offlineUpgradeSettings = Track(ProjectUpgrades::OFFLINE_EARNINGS, 200, 12.5f);
    document->upgrades->fuelSettings = Track(ProjectUpgrades::FUEL, 300, 50.0f);
    return document;
}

class UpgradeManagerDataTest : public ::testing::Test {
protected:
    // The settings have to be in place before the component is added, because the definitions are
    // read from them as the scene comes up. The returned reference is to the shared manager
    // instance, not to the component created here.
    UpgradeManager& BringUpGameScene(std::shared_ptr<GameSettings> document) {
        toolkittest::UseSettings(std::move(document));
        platform::GameObject::Create("Game").AddComponent<UpgradeManagerData>();
        return *UpgradeManager::Instance();
    }

    toolkittest::ToolkitWorld m_world;
};

TEST_F(UpgradeManagerDataTest, TheThreeUpgradesAreRegisteredFromTheSettingsWithLocalisedTexts) {
    UpgradeManager& manager = BringUpGameScene(DocumentWithUpgrades());
    EXPECT_EQ(manager.GetCost(ProjectUpgrades::POWER), 100);
    EXPECT_EQ(manager.GetCost(ProjectUpgrades::OFFLINE_EARNINGS), 200);
    EXPECT_EQ(manager.GetCost(ProjectUpgrades::FUEL), 300);
    EXPECT_FLOAT_EQ(manager.GetValue(ProjectUpgrades::FUEL, 2), 52.0f);
    EXPECT_TRUE(manager.Localised());
}

TEST_F(UpgradeManagerDataTest, ASettingsUpdateReplacesTheDefinitionsAndKeepsTheLevels) {
    // The test keeps its own pointer to the document that it hands to the settings, so the edits
    // further down reach the settings in use without installing a new document.
    auto document = DocumentWithUpgrades();
    UpgradeManager& manager = BringUpGameScene(document);
    // One level is taken before the update so that a kept level can be told from a reset one. At
    // level 1 the new track costs 1000 + 10 = 1010 and is worth 7 + 1 = 8; at level 0 it would be
    // 1000 and 7.
    manager.Upgrade(ProjectUpgrades::POWER, false);

    document->upgrades->powerSettings = Track(ProjectUpgrades::POWER, 1000, 7.0f);
    // A null track stands for an update that leaves fuel out. The registered definition with its
    // cost of 300 has to survive it.
    document->upgrades->fuelSettings = nullptr;
    // Coin listeners, the upgrade buttons among them, hear of the update.
    int refreshes = 0;
    // The coins are added before the listener subscribes, so the single refresh counted below
    // comes from the settings update and not from this deposit. The balance it reports is still
    // 40.
    TBGameplay::SimpleBank::Instance()->AddMoney(40);
    auto listener = TBGameplay::SimpleBank::MoneyValueChanged.Subscribe([&refreshes](int64_t balance) {
        EXPECT_EQ(balance, 40);
        ++refreshes;
    });
    // The listener is expected to have run by the time this call returns, as no frame is stepped
    // before the count is checked.
    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_EQ(refreshes, 1);

    EXPECT_EQ(manager.GetLevel(ProjectUpgrades::POWER), 1);
    EXPECT_EQ(manager.GetCost(ProjectUpgrades::POWER), 1010);
    EXPECT_FLOAT_EQ(manager.GetValue(ProjectUpgrades::POWER), 8.0f);
    EXPECT_EQ(manager.GetCost(ProjectUpgrades::FUEL), 300) << "a track the update lacks keeps its definition";
}

TEST_F(UpgradeManagerDataTest, SettingsWithoutUpgradesStillRegisterEveryName) {
    // The capture has to exist before the scene comes up, since the messages naming the upgrades
    // are logged during that step.
    testsupport::LogCapture log;
    UpgradeManager& manager = BringUpGameScene(std::make_shared<GameSettings>());
    for (const char* name : {ProjectUpgrades::POWER, ProjectUpgrades::OFFLINE_EARNINGS, ProjectUpgrades::FUEL}) {
        EXPECT_EQ(manager.GetLevel(name), 0) << name;
        EXPECT_TRUE(log.Contains(name)) << name;
    }
}

}  // namespace
