// One cosmetic as the editor describes it: an alternative look that the
// player unlocks and equips. Games derive their own records from it.
#pragma once

#include <optional>
#include <string>

namespace TBGameplay {

class CosmeticData {
public:
    virtual ~CosmeticData() = default;

    // The key of every saved list and of the settings order.
    std::string clientID;
    // Localisation key of the display name.
    std::string localKey;
    // Resource path of the template instantiated when the cosmetic is equipped.
    std::string model;
    // The icon's sprite, shown in pop-ups and buttons.
    std::optional<std::string> displayImage;
};

}  // namespace TBGameplay
