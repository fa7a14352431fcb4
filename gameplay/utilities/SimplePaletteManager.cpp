/*
 * Picks a level's palette by wrapping its index into the palette list.
 */
#include "gameplay/utilities/SimplePaletteManager.h"

#include <cstdint>

namespace TBGameplay {

std::shared_ptr<const SimplePaletteScriptable> SimplePaletteManager::GetPaletteForLevel(int levelIndex) const {
    if (m_palettes.empty()) return nullptr;
    const auto count = static_cast<int64_t>(m_palettes.size());
    // Adding count lifts a negative remainder: with 3 palettes, -1 gives -1, then 2, the last one.
    const int64_t index = ((static_cast<int64_t>(levelIndex) % count) + count) % count;
    return m_palettes[static_cast<size_t>(index)];
}

}  // namespace TBGameplay
