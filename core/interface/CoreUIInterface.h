// The first scene's core UI interface: the templates and canvas of the core
// UI and of the connection gate. A template is the resource path it is built
// from; none when not set.
#pragma once

#include <optional>
#include <string>

#include "core/ui/CoreUI.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace TBCore::Interface {

class CoreUIInterface : public platform::Component, public UI::CoreUI::IDelegate {
public:
    std::optional<std::string> GetInfoPopUp() const override { return m_templateInfoPopUp; }
    std::optional<std::string> GetForceConnectionPopUp() const override { return m_templateForceConnectionPopUp; }
    platform::Ref<platform::Canvas> GetCanvas() const override { return m_canvas; }
    // Nothing calls it.
    std::optional<std::string> GetDebugMenu() const { return m_templateDebugMenu; }

    // Set by the scene's builder.
    std::optional<std::string> m_templateDebugMenu;
    std::optional<std::string> m_templateInfoPopUp;
    std::optional<std::string> m_templateForceConnectionPopUp;
    platform::Ref<platform::Canvas> m_canvas;
};

}  // namespace TBCore::Interface
