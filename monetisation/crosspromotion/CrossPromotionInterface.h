// The first scene's cross-promotion interface, handed to the display: the
// hosts' templates set by the scene, and no location names of its own, so
// the display's defaults apply.
#pragma once

#include <optional>
#include <string>

#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "platform/objects/Component.h"

namespace TBCrossPromotion::Interface {

class CrossPromotionInterface : public platform::Component, public CrossPromotion::CrossPromotionDisplay::IDelegate {
public:
    std::optional<std::string> GetTemplateCrossPromotionAmbient() const override {
        return m_templateCrossPromotionAmbient;
    }
    std::optional<std::string> GetTemplateCrossPromotionInterstitial() const override {
        return m_templateCrossPromotionInterstitial;
    }
    std::optional<std::string> GetTemplateCrossPromotionBanner() const override {
        return m_templateCrossPromotionBanner;
    }
    std::optional<std::string> GetCrossPromotionInterstitialLocation() const override { return std::nullopt; }
    std::optional<std::string> GetCrossPromotionBootInterstitialLocation() const override { return std::nullopt; }
    std::optional<std::string> GetCrossPromotionBannerLocation() const override { return std::nullopt; }

    // Template paths; none leaves that slot empty.
    std::optional<std::string> m_templateCrossPromotionAmbient;
    std::optional<std::string> m_templateCrossPromotionInterstitial;
    std::optional<std::string> m_templateCrossPromotionBanner;
};

}  // namespace TBCrossPromotion::Interface
