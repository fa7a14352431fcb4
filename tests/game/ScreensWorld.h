// The world the screen suites run in: the toolkit's world (engine, save
// store, analytics), an event system, a root canvas for the screen stack,
// the framework's pop-up templates and the game's screen templates.
#pragma once

#include "content/game/ScreenTemplates.h"
#include "content/ui/CoreUITemplates.h"
#include "core/ui/ScreenManager.h"
#include "platform/Canvas.h"
#include "tests/gameplay/ToolkitWorld.h"
#include "tests/support/UIWorld.h"

namespace screenstest {

class ScreensWorld {
public:
    ScreensWorld() {
        Content::CoreUITemplates::Register();
        Content::ScreenTemplates::Register();
        m_canvas = &testsupport::UIWorld::AddCanvas("GameCanvas");
        TBUserInterface::ScreenManager::Instance()->SetRootCanvas(m_canvas);
    }

    testsupport::TestEngine& Engine() { return m_toolkit.Engine(); }
    toolkittest::ToolkitWorld& Toolkit() { return m_toolkit; }
    platform::Canvas& Canvas() { return *m_canvas; }
    static TBUserInterface::ScreenManager& Screens() { return *TBUserInterface::ScreenManager::Instance(); }

private:
    toolkittest::ToolkitWorld m_toolkit;
    testsupport::UIWorld m_ui;
    platform::Canvas* m_canvas = nullptr;
};

}  // namespace screenstest
