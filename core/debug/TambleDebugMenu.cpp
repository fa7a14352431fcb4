#include "core/debug/TambleDebugMenu.h"

#include "platform/GameObject.h"
#include "platform/Lifetime.h"

namespace TBDebug::DebugMenu {

void TambleDebugMenu::Start() { platform::Destroy(GetGameObject()); }

}  // namespace TBDebug::DebugMenu
