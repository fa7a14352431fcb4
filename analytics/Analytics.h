// The scene component that starts the vendor SDKs of the analytics
// providers: when created it sets the engine's target frame rate and
// initialises the social network's SDK; on start it initialises the
// game-analytics SDK; on every resume it activates the social network's app
// again. The only place that sets the frame rate.
#pragma once

#include "platform/objects/Component.h"

namespace TBGameplay {

class Analytics : public platform::Component {
public:
    static constexpr const char* kTypeName = "TBGameplay.Analytics";
    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr const char* SDK_LOCALE = "en_US";

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace TBGameplay
