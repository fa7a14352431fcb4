/*
 * Keeps access to a line's points within bounds. A bad count or write index is logged and leaves
 * the points untouched, while a bad read index quietly answers the origin.
 */
#include "platform/render/LineRenderer.h"

#include <string>

#include "platform/frame/Log.h"

namespace platform {

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        Log::Error("LineRenderer::SetPositionCount: " + std::to_string(count) + " refused on " + GetName());
        return;
    }
    // Shrinking drops points from the end; the points kept hold their values.
    m_positions.resize(static_cast<size_t>(count));
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= GetPositionCount()) return Vector3::Zero();
    return m_positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= GetPositionCount()) {
        Log::Error("LineRenderer::SetPosition: index " + std::to_string(index) + " outside " +
                   std::to_string(GetPositionCount()) + " points refused on " + GetName());
        return;
    }
    m_positions[static_cast<size_t>(index)] = position;
}

}  // namespace platform
