// A palette per level: the designers' palettes taken in turn, the level
// index wrapping around their number.
#pragma once

#include <memory>
#include <vector>

#include "core/utils/behaviours/MonoSingleton.h"

namespace TBGameplay {

// Authored as content; the code only tells palettes apart.
class SimplePaletteScriptable {};

class SimplePaletteManager : public TBCore::Utils::MonoSingleton<SimplePaletteManager> {
public:
    static constexpr const char* kTypeName = "TBGameplay.SimplePaletteManager";

    void Init() override {}

    // Null without palettes; a negative index counts back from the last.
    std::shared_ptr<const SimplePaletteScriptable> GetPaletteForLevel(int levelIndex) const;

    // Set by the scene.
    std::vector<std::shared_ptr<const SimplePaletteScriptable>> m_palettes;
};

}  // namespace TBGameplay
