// A graphic that draws nothing but still catches presses over its rectangle,
// for invisible touch areas.
#pragma once

#include <memory>

#include "platform/Graphics.h"

namespace TBCore::UI {

class NonDrawingGraphic : public platform::Graphic {
public:
    static constexpr const char* kTypeName = "TBCore.UI.NonDrawingGraphic";

    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}

    std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<NonDrawingGraphic>(*this); }

protected:
    void OnPopulateMesh(platform::VertexHelper& vertices) override { vertices.Clear(); }
};

}  // namespace TBCore::UI
