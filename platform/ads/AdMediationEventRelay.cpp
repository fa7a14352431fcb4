/*
 * Keeps the live count behind IsPresent, raised on construction, lowered on destruction.
 */
#include "platform/ads/AdMediationEventRelay.h"

namespace platform::ads {

AdMediationEventRelay::AdMediationEventRelay() { ++s_liveCount; }

AdMediationEventRelay::~AdMediationEventRelay() { --s_liveCount; }

}  // namespace platform::ads
