// The names of the cross-promotion locations the back end can fill. Feature
// and Settings Popup name locations that no slot of this game uses.
#pragma once

namespace TBCrossPromotion::CrossPromotion {

class CrossPromotionTypes {
public:
    static constexpr const char* AMBIENT = "Ambient";
    static constexpr const char* INTERSTITIAL = "Interstitial";
    static constexpr const char* BANNER = "Banner";
    static constexpr const char* BOOT_INTERS = "Boot";
    static constexpr const char* FEATURED = "Feature";
    static constexpr const char* SETTINGS = "Settings Popup";
};

}  // namespace TBCrossPromotion::CrossPromotion
