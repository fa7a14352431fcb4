#include "game/level/Level.h"

#include "game/level/GameManager.h"

namespace Velmora {

void Level::Start() {
    if (GameManager* game = GameManager::Existing()) game->RegisterLevel(this);
}

}  // namespace Velmora
