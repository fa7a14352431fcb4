// The 32 object layers by number and name, and masks of them for ray casts.
// Layers 0 to 7 are the engine's own ("Default", "TransparentFX",
// "Ignore Raycast", "Water", "UI"; 3, 6 and 7 unnamed); content names the
// rest.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

class LayerMask {
public:
    static constexpr int LAYER_COUNT = 32;
    static constexpr int FIRST_USER_LAYER = 8;
    static constexpr int DEFAULT = 0;
    static constexpr int IGNORE_RAYCAST = 2;
    static constexpr int ALL_LAYERS = ~0;
    static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << IGNORE_RAYCAST);

    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // The empty text for an unnamed layer or one outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    // Names a user layer (8..31); engine layers, other numbers, an empty
    // name and a name another layer has are refused (logged).
    static bool SetLayerName(int layer, std::string_view name);

    static constexpr bool Contains(int mask, int layer) {
        return layer >= 0 && layer < LAYER_COUNT && (mask & (1 << layer)) != 0;
    }
};

}  // namespace platform
