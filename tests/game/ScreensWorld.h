// The world the screen suites run in: the test engine, in-memory preferences,
// a save store with the game's buckets and the core UI (for pop-ups) on the
// facade, an event system, a root canvas for the screen stack, the
// framework's pop-up templates and the game's screen templates.
#pragma once

#include <memory>

#include "content/game/ScreenTemplates.h"
#include "content/ui/CoreUITemplates.h"
#include "core/facade/Brolvane.h"
#include "core/interface/CoreUIInterface.h"
#include "core/savedata/SaveDataManager.h"
#include "core/ui/CoreUI.h"
#include "core/ui/ScreenManager.h"
#include "game/ProjectSaveDataInterface.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace screenstest {

class ScreensWorld {
public:
    ScreensWorld() {
        testsupport::UseMemoryStorage();
        Content::CoreUITemplates::Register();
        Content::ScreenTemplates::Register();

        platform::GameObject& boot = platform::GameObject::Create("Bootstrap");
        auto& saveInterface = boot.AddComponent<ProjectSaveDataInterface>();
        m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
        m_store->Initialise(&saveInterface);
        auto& coreUIInterface = boot.AddComponent<TBCore::Interface::CoreUIInterface>();
        coreUIInterface.m_canvas = &testsupport::UIWorld::AddCanvas("CoreCanvas", 10);
        coreUIInterface.m_templateInfoPopUp = Content::CoreUITemplates::INFO_POP_UP;
        auto coreUI = std::make_shared<TBCore::UI::CoreUI>();
        coreUI->Initialise(&coreUIInterface);
        TBCore::Brolvane::InitialiseCoreBrolvane(m_store, nullptr, {}, nullptr, coreUI, nullptr, {});

        m_canvas = &testsupport::UIWorld::AddCanvas("GameCanvas");
        TBUserInterface::ScreenManager::Instance()->SetRootCanvas(m_canvas);
    }

    testsupport::TestEngine& Engine() { return m_engine; }
    platform::Canvas& Canvas() { return *m_canvas; }
    TBCore::SaveData::SaveDataManager& Store() { return *m_store; }
    static TBUserInterface::ScreenManager& Screens() { return *TBUserInterface::ScreenManager::Instance(); }

private:
    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store;
    platform::Canvas* m_canvas = nullptr;
};

}  // namespace screenstest
