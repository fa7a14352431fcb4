// The first scene's cross-promotion interface, handed to the display.
#pragma once

#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "platform/objects/Component.h"

namespace TBCrossPromotion::Interface {

class CrossPromotionInterface : public platform::Component, public CrossPromotion::CrossPromotionDisplay::IDelegate {};

}  // namespace TBCrossPromotion::Interface
