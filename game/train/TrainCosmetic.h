// The cosmetic record of a locomotive: its model (the catalogue's template
// path), how much steam it blows while throttling, its swap-button icon and
// the livery every car of the train takes.
#pragma once

#include <memory>
#include <string>

#include "gameplay/cosmetics/CosmeticData.h"
#include "platform/render/Material.h"

class TrainCosmetic : public TBGameplay::CosmeticData {
public:
    static constexpr float DEFAULT_SMOKE_EMIT_RATE = 30.0f;

    // Steam particles per second while the throttle is open.
    float smokeEmitRate = DEFAULT_SMOKE_EMIT_RATE;
    // Sprite name of the swap button's picture.
    std::string buttonIcon;
    std::shared_ptr<platform::Material> bodyMat;
    std::shared_ptr<platform::Material> wheelMat;
};
