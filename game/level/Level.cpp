#include "game/level/Level.h"

#include "game/level/GameManager.h"

namespace Velmora {

void Level::Start() {
    if (GameManager* game = GameManager::Instance()) game->RegisterLevel(this);
}

}  // namespace Velmora
