#include "game/hud/UnitHUD.h"

#include <utility>

#include "game/context/GameContext.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/RectTransform.h"
#include "platform/objects/Transform.h"

using platform::Vector2;
using platform::Vector3;

void UnitHUD::Init(platform::GameObject* target, const std::string& name, bool isEnabled) {
    SetName(name);
    m_target.Reset(target);
    GetGameObject().SetActive(isEnabled);
}

void UnitHUD::SetName(std::string name) {
    m_name = std::move(name);
    if (m_nameText) m_nameText->SetText(m_name);
}

platform::Camera* UnitHUD::GameCamera() const { return GameContext::Of(*this).GetCamera().View(); }

void UnitHUD::Start() { m_canvas.Reset(GetGameObject().GetComponentInParent<platform::Canvas>()); }

void UnitHUD::LateUpdate() {
    const GameContext& context = GameContext::Of(*this);
    Place(context);
    if (m_fillCircle) m_fillCircle->SetFillAmount(context.GetPlay().FuelTankLevel());
}

platform::RectTransform* UnitHUD::OwnRect() {
    if (!m_rect) m_rect.Reset(GetGameObject().GetComponent<platform::RectTransform>());
    return m_rect.Get();
}

const platform::RectTransform* UnitHUD::CanvasRect(const platform::Canvas& canvas) {
    const uint64_t structure = platform::GameObject::StructureVersion();
    if (m_canvasRect.canvas != &canvas || m_canvasRect.structure != structure) {
        m_canvasRect.canvas = &canvas;
        m_canvasRect.rect = canvas.GetRectTransform();
        m_canvasRect.structure = structure;
    }
    return m_canvasRect.rect;
}

void UnitHUD::Place(const GameContext& context) {
    const platform::Camera* camera = context.GetCamera().View();
    if (camera == nullptr) return;
    platform::RectTransform* rect = OwnRect();
    if (rect == nullptr) return;
    const bool driving = context.GetPlay().TrainIsDriving();
    if (!m_target || !m_canvas || !driving) {
        rect->SetAnchoredPosition(m_offscreenPos);
        return;
    }
    const Vector3 v = camera->WorldToViewportPoint(m_target->GetTransform().GetPosition());
    const platform::RectTransform* canvasRect = CanvasRect(*m_canvas);
    if (v.z <= 0.0f || canvasRect == nullptr) {
        rect->SetAnchoredPosition(m_offscreenPos);
        return;
    }
    const platform::Rect size = canvasRect->GetRect();
    const float w = size.width;
    const float h = size.height;
    rect->SetAnchoredPosition(Vector2{v.x * w - w / 2.0f, v.y * h - h / 2.0f});
}
