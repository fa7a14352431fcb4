// The game's controller singleton. The game never creates one; it holds
// nothing and does nothing.
#pragma once

#include "core/utils/behaviours/MonoSingleton.h"

class GameController : public TBCore::Utils::MonoSingleton<GameController> {
public:
    static constexpr const char* kTypeName = "GameController";

    void Init() override {}
};
