/*
 * Passes requests to show a cross-promotion on to the display object and reports whether something
 * was shown. The display is the only collaborator called; the manager is held alongside it. A
 * missing display counts as nothing shown, so callers need no separate check.
 */
#include "core/facade/CrossPromotionAccess.h"

#include "core/facade/AssignIfEmpty.h"
#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "monetisation/crosspromotion/CrossPromotionManager.h"

namespace TBCore {

using FacadeDetail::AssignIfEmpty;

Brolvane::CrossPromotionAccess::CrossPromotionAccess(
    std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionManager> crossPromotionManager,
    std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay> crossPromotionDisplay) {
    AssignIfEmpty(m_crossPromotionManager, std::move(crossPromotionManager));
    AssignIfEmpty(m_crossPromotionDisplay, std::move(crossPromotionDisplay));
}

bool Brolvane::CrossPromotionAccess::TryShowCrossPromotionBootInterstitial() {
    if (m_crossPromotionDisplay == nullptr) return false;
    // The null fills the display's one parameter, as this method takes nothing from its caller
    // that could be passed there.
    return m_crossPromotionDisplay->TryShowBootPromotionInterstitial(nullptr);
}

bool Brolvane::CrossPromotionAccess::TryShowCrossPromotionAmbient(platform::Transform* containerTransform) {
    if (m_crossPromotionDisplay == nullptr) return false;
    return m_crossPromotionDisplay->TryShowCrossPromotionAmbient(containerTransform);
}

}  // namespace TBCore
