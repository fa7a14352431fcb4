// The game's back-end interface in the first scene: registers the level
// list's object types before the client registers its own.
#pragma once

#include "server/ServerInterface.h"

class GameServerInterface : public ServerInterface {
public:
    static constexpr const char* kTypeName = "GameServerInterface";

    // "quillhaven_level", then "level_order".
    void RegisterServerObjects() override;
};
