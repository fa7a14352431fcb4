#include "monetisation/crosspromotion/CrossPromotionManager.h"

namespace TBCrossPromotion::CrossPromotion {

void CrossPromotionManager::Initialise() { m_initialised = true; }

}  // namespace TBCrossPromotion::CrossPromotion
