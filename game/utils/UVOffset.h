// Scenery: scrolls the main texture of its object's own material (water,
// conveyor belts) by the time since start.
#pragma once

#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace platform {
class MeshRenderer;
}

class UVOffset : public platform::Component {
public:
    float scrollSpeed = 0.5f;
    bool scrollY = true;

    void Start() override;
    void Update() override;

private:
    platform::Ref<platform::MeshRenderer> m_renderer;
};
