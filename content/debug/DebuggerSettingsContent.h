// The debugger's per-system switches as authored for this game: every system
// off.
#pragma once

namespace Content {

class DebuggerSettingsContent {
public:
    static void Register();
};

}  // namespace Content
