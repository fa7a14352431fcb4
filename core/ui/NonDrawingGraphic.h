// A graphic that draws nothing but still catches presses over its rectangle,
// for invisible touch areas.
#pragma once

#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/ui/Graphics.h"

namespace TBCore::UI {

class NonDrawingGraphic : public platform::Cloneable<NonDrawingGraphic, platform::Graphic> {
public:
    static constexpr const char* kTypeName = "TBCore.UI.NonDrawingGraphic";

    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}

protected:
    void OnPopulateMesh(platform::VertexHelper& vertices) override { vertices.Clear(); }
};

}  // namespace TBCore::UI
