// The advert manager: interstitial, rewarded and banner adverts. So far it
// holds only the outcome type of rewarded adverts and whether an advert is
// on screen.
#pragma once

#include "platform/Component.h"

namespace TBAds::Ads {

class AdsManager : public platform::Component {
public:
    enum class VideoResult { Failed = 0, FailedNoInternet = 1, Skipped = 2, Finished = 3 };

    // True while an advert is on screen.
    bool GetAdStarted() const { return m_adStarted; }
    void SetAdStarted(bool adStarted) { m_adStarted = adStarted; }

private:
    bool m_adStarted = false;
};

}  // namespace TBAds::Ads
