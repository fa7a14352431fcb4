// The named events the cross-promotion hosts send.
#pragma once

#include <string>

namespace TBCrossPromotion::UI {

// With the advert's name and, unless empty, the host's analytics location.
void SendCrossPromotionEvent(const std::string& eventName, const std::string& adName,
                             const std::string& analyticsLocation);

}  // namespace TBCrossPromotion::UI
