#include "monetisation/crosspromotion/CrossPromotionDisplay.h"

#include <utility>

namespace TBCrossPromotion::CrossPromotion {

void CrossPromotionDisplay::Initialise(IDelegate* del, CrossPromotionManager* manager) {
    m_delegate = del;
    m_manager = manager;
}

bool CrossPromotionDisplay::TryShowBootPromotionInterstitial(std::function<void()> /*onFinish*/) { return false; }

bool CrossPromotionDisplay::TryShowCrossPromotionAmbient(platform::Transform* /*containerTransform*/) {
    return false;
}

bool CrossPromotionDisplay::CanShowCrossPromotionInterstitial() { return false; }

bool CrossPromotionDisplay::IsCrossPromotionCoolingDown() { return false; }

// Never asked while the slot answers false; a caller that asks anyway is
// still handed back.
void CrossPromotionDisplay::ShowCrossPromotionInterstitial(std::function<void()> onFinish,
                                                           const std::string& /*location*/) {
    if (onFinish) onFinish();
}

void CrossPromotionDisplay::OtherInsterstitialShown() {}

bool CrossPromotionDisplay::CanShowCrossPromotionBanner() { return false; }

void CrossPromotionDisplay::ShowCrossPromotionBanner(std::function<void()> /*displayed*/,
                                                     std::function<void()> failed) {
    if (failed) failed();
}

void CrossPromotionDisplay::BannerDestroy() {}

}  // namespace TBCrossPromotion::CrossPromotion
