// The marker of a level scene: its track spline and the camera's angles for
// this level. Registers the level with the game context's level in play when it starts.
#pragma once

#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace platform {
class Spline;
}

namespace Velmora {

class Level : public platform::Component {
public:
    static constexpr const char* kTypeName = "Velmora.Level";

    // Set in the level scene.
    platform::Ref<platform::Spline> m_trackSpline;
    float m_cameraAngleRangeOverride = 0.0f;
    float m_cameraRestAngle = 0.0f;

    platform::Spline* TrackSpline() const { return m_trackSpline.Get(); }
    float CameraAngleRangeOverride() const { return m_cameraAngleRangeOverride; }
    float CameraRestAngle() const { return m_cameraRestAngle; }

    void Start() override;
};

}  // namespace Velmora
