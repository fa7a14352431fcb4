/*
 * Cleans a chunk away by destroying its whole game object.
 */
#include "gameplay/utilities/Chunk.h"

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"

namespace TBGameplay {

void Chunk::HandleCleanChunks() { platform::Destroy(GetGameObject()); }

}  // namespace TBGameplay
