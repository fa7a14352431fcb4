// Draws the path of each straight move (a POSITION movement) of its object
// as a line from its start to its end, once when it starts.
#pragma once

#include <memory>
#include <string>

#include "platform/objects/Cloneable.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/Material.h"

namespace TBGameplay {

class PatternDrawer : public platform::Cloneable<PatternDrawer> {
public:
    static constexpr const char* kTypeName = "TBGameplay.PatternDrawer";
    static constexpr const char* LINE_OBJECT_NAME = "LineRender";

    void Start() override;

    // Set by the scene.
    // Template path of a ready-made line; empty to make one from scratch.
    std::string m_lineRenderTemplate;
    std::shared_ptr<platform::Material> m_lineMat;
    platform::AnimationCurve m_lineCurve = platform::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
};

}  // namespace TBGameplay
