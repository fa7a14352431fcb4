// The first scene's core UI for tests: the interface on an object of its
// own, handing out a fresh core canvas, and the core UI service initialised
// over it. Not published on the facade: each world publishes it with the
// core services it needs.
#pragma once

#include <memory>

#include "core/interface/CoreUIInterface.h"
#include "core/savedata/SaveDataManager.h"
#include "core/stats/UseStatsManager.h"
#include "core/ui/CoreUI.h"
#include "platform/ui/Canvas.h"

namespace testsupport {

struct CoreUIWorld {
    platform::Canvas& canvas;
    TBCore::Interface::CoreUIInterface& coreUIInterface;
    std::shared_ptr<TBCore::UI::CoreUI> coreUI;
};

// No templates set.
CoreUIWorld MakeCoreUI();
// The content's core templates registered and its information pop-up set.
CoreUIWorld MakeCoreUIWithInfoPopUp();

// What a market or rating pop-up stands on: the save store, the use
// statistics (counting this boot) and the core UI with its information
// pop-up on the facade, and the shipped texts behind the localisation.
void StartCoreFacadeWithTexts(const std::shared_ptr<TBCore::SaveData::SaveDataManager>& store,
                              const std::shared_ptr<TBCore::Stats::UseStatsManager>& stats);

}  // namespace testsupport
