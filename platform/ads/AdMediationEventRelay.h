// The ad-mediation SDK's event relay: a component that the advert adapter
// adds to a scene object that lives as long as the adverts do. The SDK's
// reports reach their listeners only while at least one relay lives.
#pragma once

#include <cstddef>

#include "platform/objects/Component.h"

namespace platform::ads {

class AdMediationEventRelay final : public Component {
public:
    AdMediationEventRelay();
    ~AdMediationEventRelay() override;

    static bool IsPresent() { return s_liveCount > 0; }

private:
    static inline std::size_t s_liveCount = 0;
};

}  // namespace platform::ads
