// The first scene's input interface: how many fingers the input controller
// tracks, whether adverts stop input, and which pop-up kinds do. A pop-up
// kind is the resource path of its template; without this interface the
// start-up makes no input controller.
#pragma once

#include <string>
#include <vector>

#include "platform/objects/Component.h"

namespace TBCore::Interface {

class CoreInputInterface : public platform::Component {
public:
    int GetMaxFingerCount() const { return m_maxFingerCount; }
    bool GetStopInputDuringAds() const { return m_stopInputDuringAds; }
    const std::vector<std::string>& GetPopUpsToStopInput() const { return m_popUpsToStopInput; }

    // Set by the scene's builder.
    int m_maxFingerCount = 1;
    bool m_stopInputDuringAds = true;
    std::vector<std::string> m_popUpsToStopInput;
};

}  // namespace TBCore::Interface
