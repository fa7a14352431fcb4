// Marks a piece of a level built from chunks: where it ends, for the next
// chunk to start, and a way to clean it away.
#pragma once

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"

namespace TBGameplay {

class Chunk : public platform::Cloneable<Chunk> {
public:
    static constexpr const char* kTypeName = "TBGameplay.Chunk";

    platform::Vector3 EndPoint() const { return m_endPoint; }
    void SetEndPoint(platform::Vector3 endPoint) { m_endPoint = endPoint; }
    void HandleCleanChunks();

    // Set by the template. The offset and the flag only shape the guide
    // lines a scene editor draws.
    platform::Vector3 m_endPoint{};
    platform::Vector3 m_helperLinesOffset{};
    bool m_drawGizmos = true;
};

}  // namespace TBGameplay
