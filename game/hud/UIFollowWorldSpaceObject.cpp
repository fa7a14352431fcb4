#include "game/hud/UIFollowWorldSpaceObject.h"

#include "core/ui/ScreenManager.h"
#include "game/utils/CanvasPositioningExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Transform.h"

void UIFollowWorldSpaceObject::SetCanvas(platform::Canvas* canvas) { m_canvas.Reset(canvas); }

void UIFollowWorldSpaceObject::SetTarget(platform::GameObject* target) { m_followTarget.Reset(target); }

void UIFollowWorldSpaceObject::Start() {
    if (!m_canvas) {
        if (auto* screens = TBUserInterface::ScreenManager::Instance()) m_canvas.Reset(screens->GetCanvas());
    }
    Place();
}

void UIFollowWorldSpaceObject::LateUpdate() {
    if (m_follow) Place();
}

void UIFollowWorldSpaceObject::Place() {
    if (!m_followTarget || !m_canvas) return;
    const platform::Vector3 onCanvas =
        CanvasPositioningExtensions::WorldToCanvasPosition(*m_canvas, m_followTarget->GetTransform().GetPosition());
    GetTransform().SetLocalPosition({onCanvas.x + m_offset.x, onCanvas.y + m_offset.y, 0.0f});
}
