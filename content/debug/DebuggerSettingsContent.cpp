/*
 * Writes the default asset's debugger switches out as a JSON array, so the registered text follows
 * the code's own list.
 */
#include "content/debug/DebuggerSettingsContent.h"

#include <string>

#include "core/debug/DebuggerSettingsScriptable.h"
#include "core/debug/SharedSystems.h"
#include "platform/objects/Resources.h"

namespace Content {

void DebuggerSettingsContent::Register() {
    const TBCore::Debugging::DebuggerSettingsScriptable asset;
    std::string text = "[";
    for (const auto& setting : asset.GetDebuggerSettings()) {
        // Only the opening bracket is there before the first entry, so a size above 1 means a
        // comma is due.
        if (text.size() > 1) text += ",";
        text += R"({"system":")" + setting.GetSystemName() + R"(","enabled":)" +
                (setting.GetIsEnabled() ? "true" : "false") + "}";
    }
    text += "]";
    platform::Resources::RegisterText(TBCore::Debugging::DebuggerSettingsScriptable::RESOURCE_PATH, std::move(text));
}

}  // namespace Content
