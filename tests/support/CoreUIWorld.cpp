/*
 * Builds the core UI for tests in layers, each builder calling the one before it. First comes an
 * interface with a canvas, then the same with the pop-up template named, then a facade that also
 * carries the save store, the statistics and the texts.
 */
#include "tests/support/CoreUIWorld.h"

#include "content/localisation/LocalisationFiles.h"
#include "content/ui/CoreUITemplates.h"
#include "core/facade/Brolvane.h"
#include "core/localisation/TextManager.h"
#include "platform/objects/GameObject.h"
#include "tests/support/UIWorld.h"

namespace testsupport {

CoreUIWorld MakeCoreUI() {
    auto& coreUIInterface = platform::GameObject::Create("CoreUI").AddComponent<TBCore::Interface::CoreUIInterface>();
    platform::Canvas& canvas = UIWorld::AddCanvas("CoreCanvas");
    // The canvas goes in before Initialise receives the interface, so the service starts with one
    // in place.
    coreUIInterface.m_canvas = &canvas;
    auto coreUI = std::make_shared<TBCore::UI::CoreUI>();
    coreUI->Initialise(&coreUIInterface);
    return {canvas, coreUIInterface, coreUI};
}

CoreUIWorld MakeCoreUIWithInfoPopUp() {
    Content::CoreUITemplates::Register();
    CoreUIWorld world = MakeCoreUI();
    // The service is already initialised by now, so a template name it cached during Initialise
    // would miss this one.
    world.coreUIInterface.m_templateInfoPopUp = Content::CoreUITemplates::INFO_POP_UP;
    return world;
}

void StartCoreFacadeWithTexts(const std::shared_ptr<TBCore::SaveData::SaveDataManager>& store,
                              const std::shared_ptr<TBCore::Stats::UseStatsManager>& stats) {
    Content::LocalisationFiles::Register();
    const CoreUIWorld core = MakeCoreUIWithInfoPopUp();
    store->Initialise(nullptr);
    TBCore::Brolvane::InitialiseCoreBrolvane(store, stats, nullptr, nullptr, core.coreUI, nullptr, nullptr);
    // Takes the store, which is why the store is initialised first.
    stats->Initialise(*store);
    auto texts = std::make_shared<TBLocalisation::Localisation::TextManager>();
    texts->Initialise();
    TBCore::Brolvane::InitialiseLocalisationBrolvane(texts);
}

}  // namespace testsupport
