/*
 * Checks the level coin values, the share paid for a loss, and the clock stop that lasts as long
 * as an offline earnings component. The coin tests install a settings document first, because the
 * static getters take their numbers from it. A document without an economy group gives the
 * defaults, and a filled group replaces them.
 */
#include "game/upgrades/ProjectUpgradeManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/upgrades/OfflineEarningsTimeManager.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Time.h"
#include "settings/gamesettings/GameSettings.h"
#include "tests/game/ScreensWorld.h"
#include "tests/gameplay/ToolkitSettings.h"

namespace {

using GameSettingsDocument = TBGameSettings::GameSettings::GameSettings;

TEST(ProjectUpgradeManagerTest, LevelCoinValuesUseTheGroupsDefaultsWithoutAnEconomyGroup) {
    toolkittest::UseSettings(std::make_shared<GameSettingsDocument>());
    EXPECT_FLOAT_EQ(ProjectUpgradeManager::GetLevelCoinValue(0), 100.0f);
    // Base plus index times increment: 100 at index 0 and 140 at index 4 make a step of 10 a
    // level.
    EXPECT_FLOAT_EQ(ProjectUpgradeManager::GetLevelCoinValue(4), 140.0f);
    EXPECT_FLOAT_EQ(ProjectUpgradeManager::GetPercentageForLoss(), 0.5f);
}

TEST(ProjectUpgradeManagerTest, LevelCoinValuesFollowTheEconomyGroup) {
    auto document = std::make_shared<GameSettingsDocument>();
    document->economySettings = std::make_shared<GameSettingsDocument::EconomySettings>();
    document->economySettings->levelCoinValueBase = 50.0f;
    document->economySettings->levelCoinValueInc = 2.5f;
    document->economySettings->percentageWhenLost = 0.25f;
    toolkittest::UseSettings(document);
    // 50 + 2 * 2.5 = 55.
    EXPECT_FLOAT_EQ(ProjectUpgradeManager::GetLevelCoinValue(2), 55.0f);
    EXPECT_FLOAT_EQ(ProjectUpgradeManager::GetPercentageForLoss(), 0.25f);
}

TEST(OfflineEarningsTimeManagerTest, StopsTheGameClockWhileItLivesAndRestoresItsSpeed) {
    screenstest::ScreensWorld world;
    // A speed other than 1 shows that the earlier value comes back, not a fixed normal speed.
    platform::Time::SetTimeScale(0.75f);
    platform::GameObject& popUp = platform::GameObject::Create("PopUp");
    popUp.AddComponent<OfflineEarningsTimeManager>();
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    platform::Destroy(popUp);
    // A frame runs before the check, so the restore may come with the end of the frame.
    world.Engine().Step();
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0.75f);
}

}  // namespace
