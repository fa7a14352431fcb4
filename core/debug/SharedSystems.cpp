/*
 * Maps each system to the text that settings entries are matched against, so changing a string
 * here makes entries with the old name be skipped.
 */
#include "core/debug/SharedSystems.h"

namespace SharedSystems {

std::string_view GetSystemName(Systems system) {
    switch (system) {
        case Systems::Core: return "Core";
        case Systems::Server: return "Server";
        case Systems::GameSettings: return "GameSettings";
        case Systems::Localisation: return "Localisation";
        case Systems::Analytics: return "Analytics";
        case Systems::Ads: return "Ads";
        case Systems::CrossPromotion: return "CrossPromotion";
        case Systems::Market: return "Market";
        case Systems::Rating: return "Rating";
        case Systems::GDPR: return "GDPR";
        case Systems::Audio: return "Audio";
        case Systems::Haptics: return "Haptics";
        case Systems::UI: return "UI";
        case Systems::Input: return "Input";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "";
}

}  // namespace SharedSystems
