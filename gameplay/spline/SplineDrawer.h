// Draws a spline as a line: samples taken when the drawer starts and, for
// splines that change while the game runs, again every physics step.
#pragma once

#include <memory>
#include <string>

#include "gameplay/spline/Spline.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

namespace TBGameplay {

class SplineDrawer : public platform::Cloneable<SplineDrawer> {
public:
    static constexpr const char* kTypeName = "TBGameplay.SplineDrawer";
    static constexpr const char* LINE_OBJECT_NAME = "LineRender";

    // The line in use; null before the start or without one.
    platform::LineRenderer* LineRender() const { return m_lr.Get(); }

    void Start() override;
    void FixedUpdate() override;

    static constexpr auto References() {
        return platform::ReferenceList(&SplineDrawer::m_spline, &SplineDrawer::m_lr);
    }

    // Set by the scene.
    bool m_updateInRealtime = false;
    platform::Ref<Spline> m_spline;
    // Template path of a ready-made line; empty to make one from scratch.
    std::string m_lineRenderTemplate;
    std::shared_ptr<platform::Material> m_lineMat;
    platform::AnimationCurve m_lineCurve = platform::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    // Samples per unit of t: floor(accuracy) + 1 points; none when negative.
    float m_accuracy = 100.0f;

private:
    void AddPointsSpline();

    platform::Ref<platform::LineRenderer> m_lr;
};

}  // namespace TBGameplay
