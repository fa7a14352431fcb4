// The framework's systems, as the debugger's per-system settings name them.
#pragma once

#include <array>
#include <string_view>

namespace SharedSystems {

// A new system also needs an entry in ALL_SYSTEMS and a case in GetSystemName, or it cannot be
// found by name.
enum class Systems { Core, Server, GameSettings, Localisation, Analytics, Ads, CrossPromotion, Market, Rating, GDPR, Audio, Haptics, UI, Input };

// Raising the size without adding an entry would fill the gap with a second Core, the enumerator
// with value 0.
inline constexpr std::array<Systems, 14> ALL_SYSTEMS = {
    Systems::Core,   Systems::Server, Systems::GameSettings, Systems::Localisation, Systems::Analytics,
    Systems::Ads,    Systems::CrossPromotion, Systems::Market, Systems::Rating,    Systems::GDPR,
    Systems::Audio,  Systems::Haptics, Systems::UI,          Systems::Input};

std::string_view GetSystemName(Systems system);

}  // namespace SharedSystems
