// The toolkit's placeholder for a game's scenario keeper: a singleton that
// holds nothing. The train game's level loader of the same name is its own.
#pragma once

#include "core/utils/behaviours/MonoSingleton.h"

namespace TBGameplay {

class ScenarioManager : public TBCore::Utils::MonoSingleton<ScenarioManager> {
public:
    static constexpr const char* kTypeName = "TBGameplay.ScenarioManager";

    void Init() override {}
};

}  // namespace TBGameplay
