/*
 * Destroys the whole game object at start, so components beside the menu go too.
 */
#include "core/debug/TambleDebugMenu.h"

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"

namespace TBDebug::DebugMenu {

void TambleDebugMenu::Start() { platform::Destroy(GetGameObject()); }

}  // namespace TBDebug::DebugMenu
