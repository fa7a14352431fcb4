/*
 * Builds the list of switches in one of two ways: the constructor makes a complete default set,
 * and FromText replaces that set with the usable entries of a JSON list. A parsed list keeps the
 * order of the text, and it may repeat a system or lack some.
 */
#include "core/debug/DebuggerSettingsScriptable.h"

#include <algorithm>

#include "core/utils/json/JsonSerializer.h"

namespace TBCore::Debugging {

namespace {

// The match is exact, including case: "UI" is found, "ui" is not.
std::optional<SharedSystems::Systems> SystemNamed(std::string_view name) {
    for (SharedSystems::Systems system : SharedSystems::ALL_SYSTEMS) {
        if (SharedSystems::GetSystemName(system) == name) return system;
    }
    return std::nullopt;
}

// Only the name decides whether an entry survives. Without a boolean flag the default applies, so
// {"system": "Ads"} yields Ads switched off.
std::optional<DebuggerSetting> SettingFrom(const Utils::JsonValue& entry) {
    const Utils::JsonValue* system = entry.Find("system");
    const auto* name = system != nullptr ? system->AsString() : nullptr;
    if (name == nullptr) return std::nullopt;
    const std::optional<SharedSystems::Systems> known = SystemNamed(*name);
    if (!known) return std::nullopt;
    const Utils::JsonValue* enabled = entry.Find("enabled");
    const bool* flag = enabled != nullptr ? enabled->AsBool() : nullptr;
    return DebuggerSetting(*known, flag != nullptr ? *flag : DebuggerSettingsScriptable::DEFAULT_SETTINGS);
}

}  // namespace

DebuggerSettingsScriptable::DebuggerSettingsScriptable() {
    for (SharedSystems::Systems system : SharedSystems::ALL_SYSTEMS) {
        m_debuggerSettings.emplace_back(system, DEFAULT_SETTINGS);
    }
    // The enumerators are not in name order: Core comes first there, but Ads comes first here.
    std::sort(m_debuggerSettings.begin(), m_debuggerSettings.end(),
              [](const DebuggerSetting& a, const DebuggerSetting& b) { return a.GetSystemName() < b.GetSystemName(); });
}

std::optional<DebuggerSettingsScriptable> DebuggerSettingsScriptable::FromText(std::string_view text) {
    const Utils::JsonValue decoded = Utils::JsonSerializer::JsonDecode(text);
    const Utils::JsonList* entries = decoded.AsList();
    if (entries == nullptr) return std::nullopt;
    DebuggerSettingsScriptable asset;
    // The constructor has already added an entry for each system, and these would otherwise stay
    // in front of the parsed ones. An empty list therefore gives an asset with no entries, not
    // nullopt.
    asset.m_debuggerSettings.clear();
    for (const Utils::JsonValue& entry : *entries) {
        if (std::optional<DebuggerSetting> setting = SettingFrom(entry)) asset.m_debuggerSettings.push_back(*setting);
    }
    return asset;
}

void DebuggerSettingsScriptable::SetAllEnabled(bool value) {
    for (DebuggerSetting& setting : m_debuggerSettings) setting.SetIsEnabled(value);
}

}  // namespace TBCore::Debugging
