// The trains of the cosmetic catalogue: one locomotive model per cosmetic,
// the carriage every train pulls, the coal lumps, the train itself and the
// fuel gauge that floats over it.
#pragma once

#include <memory>
#include <vector>

namespace TBGameplay {
class CosmeticData;
}

namespace Content {

class TrainTemplates {
public:
    static constexpr const char* TRAIN = "Prefabs/Trains/Train";
    static constexpr const char* CARRIAGE = "Prefabs/Trains/Carriage";
    static constexpr const char* COAL_LUMP = "Prefabs/Trains/CoalLump";
    static constexpr const char* COAL_NUGGET = "Prefabs/Trains/CoalNugget";
    static constexpr const char* UNIT_HUD = "Prefabs/HUD/UnitHUD";
    // Locomotive models live under this path, by the cosmetic's id.
    static constexpr const char* LOCOMOTIVE_PREFIX = "Prefabs/Trains/";
    static constexpr const char* DEFAULT_TRAIN = "train_classic";

    // Where the locomotive starts along every track.
    static constexpr float START_POSITION = 60.0f;

    static void Register();

    // The authored catalogue (TrainCosmetic records), in catalogue order;
    // the same records on every call, so the default is one of them.
    static const std::vector<std::shared_ptr<TBGameplay::CosmeticData>>& Catalogue();
    static std::shared_ptr<TBGameplay::CosmeticData> DefaultCosmetic();
};

}  // namespace Content
