// The authored per-system debugging switches. Content keeps it as a text
// asset: a list of {"system": name, "enabled": flag}; entries naming no known
// system are skipped.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/debug/DebuggerSetting.h"

namespace TBCore::Debugging {

class DebuggerSettingsScriptable {
public:
    static constexpr const char* RESOURCE_PATH = "DebuggerSettings/DebuggerSettings";
    static constexpr bool DEFAULT_SETTINGS = false;

    // One disabled entry per system, sorted by system name.
    DebuggerSettingsScriptable();

    // None when the text is not a list.
    static std::optional<DebuggerSettingsScriptable> FromText(std::string_view text);

    const std::vector<DebuggerSetting>& GetDebuggerSettings() const { return m_debuggerSettings; }
    void SetAllEnabled(bool value);

private:
    std::vector<DebuggerSetting> m_debuggerSettings;
};

}  // namespace TBCore::Debugging
