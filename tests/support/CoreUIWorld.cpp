#include "tests/support/CoreUIWorld.h"

#include "content/ui/CoreUITemplates.h"
#include "platform/objects/GameObject.h"
#include "tests/support/UIWorld.h"

namespace testsupport {

CoreUIWorld MakeCoreUI() {
    auto& coreUIInterface = platform::GameObject::Create("CoreUI").AddComponent<TBCore::Interface::CoreUIInterface>();
    platform::Canvas& canvas = UIWorld::AddCanvas("CoreCanvas");
    coreUIInterface.m_canvas = &canvas;
    auto coreUI = std::make_shared<TBCore::UI::CoreUI>();
    coreUI->Initialise(&coreUIInterface);
    return {canvas, coreUIInterface, coreUI};
}

CoreUIWorld MakeCoreUIWithInfoPopUp() {
    Content::CoreUITemplates::Register();
    CoreUIWorld world = MakeCoreUI();
    world.coreUIInterface.m_templateInfoPopUp = Content::CoreUITemplates::INFO_POP_UP;
    return world;
}

}  // namespace testsupport
