// Keeps an interface element over a scene object: every frame its local
// position is the object's place on the canvas (through the main camera)
// plus an offset.
#pragma once

#include "platform/ui/Canvas.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/render/Math.h"
#include "platform/objects/Ref.h"

class UIFollowWorldSpaceObject : public platform::Cloneable<UIFollowWorldSpaceObject> {
public:
    static constexpr const char* kTypeName = "UIFollowWorldSpaceObject";
    static constexpr int EXECUTION_ORDER = 300;

    platform::Ref<platform::GameObject> m_followTarget;
    platform::Ref<platform::Canvas> m_canvas;
    bool m_follow = true;
    platform::Vector2 m_offset;

    void SetCanvas(platform::Canvas* canvas);
    void SetTarget(platform::GameObject* target);

    int ExecutionOrder() const override { return EXECUTION_ORDER; }
    void Start() override;
    void LateUpdate() override;
    static constexpr auto References() {
        return platform::ReferenceList(&UIFollowWorldSpaceObject::m_followTarget, &UIFollowWorldSpaceObject::m_canvas);
    }

private:
    void Place();
};
