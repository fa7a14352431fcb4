// The world the screen suites run in: the test engine, in-memory preferences,
// a save store with the game's buckets and the core UI (for pop-ups) on the
// facade, an event system, a root canvas for the screen stack, the
// framework's pop-up templates, the game's screen templates and the game's
// three upgrades, which the start screen's buttons sell; on request, the
// connection gate the start screen asks before a level begins. The canvas
// carries a game context with the game's screens and results.
#pragma once

#include <memory>

#include "content/game/ScreenTemplates.h"
#include "content/ui/CoreUITemplates.h"
#include "core/connection/NetworkSettingsManager.h"
#include "core/facade/Brolvane.h"
#include "core/interface/CoreUIInterface.h"
#include "core/savedata/SaveDataManager.h"
#include "core/ui/CoreUI.h"
#include "core/ui/ScreenManager.h"
#include "game/ProjectSaveDataInterface.h"
#include "game/context/GameContextHolder.h"
#include "game/ui/GameScreenFlow.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/GameObject.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace screenstest {

class ScreensWorld {
public:
    // The first level of each upgrade costs this, the next one 50 more.
    static constexpr int UPGRADE_COST = 100;

    // With the gate, the connection gate uses the core UI's no-connection
    // pop-up. Without use statistics every threshold reads as met, so an
    // enabled force-connection group refuses play while offline.
    explicit ScreensWorld(bool withConnectionGate = false) {
        testsupport::UseMemoryStorage();
        Content::CoreUITemplates::Register();
        Content::ScreenTemplates::Register();

        platform::GameObject& boot = platform::GameObject::Create("Bootstrap");
        auto& saveInterface = boot.AddComponent<ProjectSaveDataInterface>();
        m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
        m_store->Initialise(&saveInterface);
        m_coreUIInterface = &boot.AddComponent<TBCore::Interface::CoreUIInterface>();
        m_coreUIInterface->m_canvas = &testsupport::UIWorld::AddCanvas("CoreCanvas", 10);
        m_coreUIInterface->m_templateInfoPopUp = Content::CoreUITemplates::INFO_POP_UP;
        m_coreUI = std::make_shared<TBCore::UI::CoreUI>();
        m_coreUI->Initialise(m_coreUIInterface);
        std::shared_ptr<TBCore::Network::NetworkSettingsManager> gate;
        if (withConnectionGate) {
            m_coreUIInterface->m_templateForceConnectionPopUp = Content::CoreUITemplates::FORCE_CONNECTION_POP_UP;
            gate = std::make_shared<TBCore::Network::NetworkSettingsManager>();
            gate->Initialise(m_coreUIInterface);
        }
        TBCore::Brolvane::InitialiseCoreBrolvane(m_store, nullptr, {}, nullptr, m_coreUI, gate, {});

        m_canvas = &testsupport::UIWorld::AddCanvas("GameCanvas");
        TBUserInterface::ScreenManager::Instance()->SetRootCanvas(m_canvas);
        m_context->Provide(std::make_unique<GameScreenFlow>());
        GameContextHolder::Hand(m_canvas->GetGameObject(), m_context);

        auto* upgrades = TBGameplay::UpgradeManager::Instance();
        for (const char* name : {ProjectUpgrades::POWER, ProjectUpgrades::FUEL, ProjectUpgrades::OFFLINE_EARNINGS}) {
            upgrades->Register(name, Upgrade(name), 0);
        }
        upgrades->Configure(false);
    }

    testsupport::TestEngine& Engine() { return m_engine; }
    platform::Canvas& Canvas() { return *m_canvas; }
    TBCore::SaveData::SaveDataManager& Store() { return *m_store; }
    GameContext& Context() { return *m_context; }
    static TBUserInterface::ScreenManager& Screens() { return *TBUserInterface::ScreenManager::Instance(); }

private:
    static TBGameplay::UpgradeManager::UpgradeSettings Upgrade(const char* name) {
        TBGameplay::UpgradeManager::UpgradeSettings settings;
        settings.upgradeName = name;
        settings.cost = std::make_shared<TBGameplay::UpgradeManager::UpgradeSettings::Cost>();
        settings.cost->initialValue = UPGRADE_COST;
        settings.cost->increaseValue = 50.0f;
        settings.value = std::make_shared<TBGameplay::UpgradeManager::UpgradeSettings::Value>();
        settings.value->initialValue = 1.0f;
        settings.value->increaseValue = 1.0f;
        return settings;
    }

    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store;
    TBCore::Interface::CoreUIInterface* m_coreUIInterface = nullptr;
    std::shared_ptr<TBCore::UI::CoreUI> m_coreUI;
    platform::Canvas* m_canvas = nullptr;
    std::shared_ptr<GameContext> m_context = std::make_shared<GameContext>();
};

}  // namespace screenstest
