/*
 * Makes a level scene's marker known to its context's play state.
 */
#include "game/level/Level.h"

#include "game/context/GameContext.h"

namespace Velmora {

void Level::Start() {
    GameContext::Of(*this).GetPlay().RegisterLevel(this);
}

}  // namespace Velmora
