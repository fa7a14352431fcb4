#include "monetisation/crosspromotion/CrossPromotionDisplay.h"

namespace TBCrossPromotion::CrossPromotion {

void CrossPromotionDisplay::Initialise(IDelegate* del, CrossPromotionManager* manager) {
    m_delegate = del;
    m_manager = manager;
}

bool CrossPromotionDisplay::TryShowBootPromotionInterstitial(std::function<void()> /*onFinish*/) { return false; }

bool CrossPromotionDisplay::TryShowCrossPromotionAmbient(platform::Transform* /*containerTransform*/) {
    return false;
}

}  // namespace TBCrossPromotion::CrossPromotion
