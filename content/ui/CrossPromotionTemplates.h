// The cross-promotion hosts: the interstitial pop-up (the advert over a
// shade, a close button behind a count-down), the banner at the foot of the
// core canvas, and the ambient view that fills the container a screen gives
// it. Each advert picture is a button that opens the promoted game's page.
#pragma once

namespace TBCrossPromotion::Interface {
class CrossPromotionInterface;
}

namespace Content {

class CrossPromotionTemplates {
public:
    static constexpr const char* INTERSTITIAL_PATH = "Prefabs/CrossPromotion/CrossPromotionInterstitial";
    static constexpr const char* BANNER_PATH = "Prefabs/CrossPromotion/CrossPromotionBanner";
    static constexpr const char* AMBIENT_PATH = "Prefabs/CrossPromotion/CrossPromotionAmbient";

    static void Register();
    static void FillInterface(TBCrossPromotion::Interface::CrossPromotionInterface& crossPromotion);
};

}  // namespace Content
