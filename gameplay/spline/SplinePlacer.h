// Lays copies of a template along a spline when it starts (fences, coins,
// markers): density copies per unit of t from t = 0, optionally turned to
// face along the spline.
#pragma once

#include <string>

#include "gameplay/spline/Spline.h"
#include "gameplay/spline/SplineFacing.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"

namespace TBGameplay {

class SplinePlacer : public platform::Cloneable<SplinePlacer> {
public:
    using DirectionVector = FacingAxis;

    static constexpr const char* kTypeName = "TBGameplay.SplinePlacer";

    void Start() override;

    static constexpr auto References() { return platform::ReferenceList(&SplinePlacer::m_spline); }

    // Set by the scene.
    platform::Ref<Spline> m_spline;
    float m_density = 3.0f;
    // Template path of what is copied.
    std::string m_objectToSpawn;
    bool m_faceDirection = false;
    // The axis of the placer's own object used as "up" for the copies.
    DirectionVector m_rotationDirection = DirectionVector::UP;

private:
    void PlaceCopy(float t);
};

}  // namespace TBGameplay
