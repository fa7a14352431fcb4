// Whether debugging of one framework system is switched on.
#pragma once

#include <string>

#include "core/debug/SharedSystems.h"

namespace TBCore::Debugging {

// Pairs one system with its switch. Both fields are plain values, so a copy is fully independent
// of its source.
class DebuggerSetting {
public:
    DebuggerSetting() = default;
    DebuggerSetting(SharedSystems::Systems system, bool isEnabled) : m_debugSystem(system), m_isEnabled(isEnabled) {}

    SharedSystems::Systems GetDebugSystem() const { return m_debugSystem; }
    void SetDebugSystem(SharedSystems::Systems system) { m_debugSystem = system; }
    bool GetIsEnabled() const { return m_isEnabled; }
    void SetIsEnabled(bool enabled) { m_isEnabled = enabled; }
    // Looked up on each call, so it follows SetDebugSystem.
    std::string GetSystemName() const { return std::string(SharedSystems::GetSystemName(m_debugSystem)); }
    DebuggerSetting Clone() const { return *this; }

private:
    // A default-built entry cannot be told from a real one for Core that is switched off.
    SharedSystems::Systems m_debugSystem = SharedSystems::Systems::Core;
    bool m_isEnabled = false;
};

}  // namespace TBCore::Debugging
