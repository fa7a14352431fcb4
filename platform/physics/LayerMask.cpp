/*
 * Keeps one process-wide table of 32 layer names and answers look-ups in both directions from it,
 * by scanning or by index. Masks are built through the same look-up, so renaming a layer later
 * leaves masks already computed as they were.
 */
#include "platform/physics/LayerMask.h"

#include <array>

#include "platform/frame/Log.h"

namespace platform {

namespace {

std::array<std::string, LayerMask::LAYER_COUNT>& Names() {
    static std::array<std::string, LayerMask::LAYER_COUNT> names = {
        "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI",
    };
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold the empty text, so without this test an empty name would match layer 3.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        if (names[static_cast<size_t>(layer)] == name) return layer;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return {};
    return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        // Bit n stands for layer n: "Water" (4) and "UI" (5) give 16 + 32 = 48.
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    const std::string text(name);
    if (layer < FIRST_USER_LAYER || layer >= LAYER_COUNT) {
        Log::Error("LayerMask::SetLayerName: layer " + std::to_string(layer) + " is not a user layer; refused");
        return false;
    }
    const int existing = NameToLayer(name);
    // Giving a layer the name it already has passes, as the match is then the layer itself.
    if (name.empty() || (existing >= 0 && existing != layer)) {
        Log::Error("LayerMask::SetLayerName: name '" + text + "' refused for layer " + std::to_string(layer));
        return false;
    }
    Names()[static_cast<size_t>(layer)] = text;
    return true;
}

}  // namespace platform
