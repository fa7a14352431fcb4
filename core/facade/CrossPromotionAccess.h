// The cross-promotion boot interstitial and ambient slot.
#pragma once

#include <memory>

#include "core/facade/Brolvane.h"

namespace TBCore {

class Brolvane::CrossPromotionAccess {
public:
    // Either argument may be null; the Try methods test for the display before they use it.
    CrossPromotionAccess(
        std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionManager> crossPromotionManager,
        std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay> crossPromotionDisplay);

    // Each answers whether it showed.
    bool TryShowCrossPromotionBootInterstitial();
    // The transform stays the caller's: the pointer is passed on for the call and not stored in
    // this class.
    bool TryShowCrossPromotionAmbient(platform::Transform* containerTransform);

private:
    // A shared reference, which keeps the manager alive at least as long as this object.
    std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionManager> m_crossPromotionManager;
    std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay> m_crossPromotionDisplay;
};

}  // namespace TBCore
