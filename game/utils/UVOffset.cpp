/*
 * Start looks up the renderer once, and each update sets the offset outright from the clock
 * instead of adding to it, so uneven frames cause no drift.
 */
#include "game/utils/UVOffset.h"

#include "platform/objects/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/frame/Time.h"

void UVOffset::Start() { m_renderer.Reset(GetGameObject().GetComponent<platform::MeshRenderer>()); }

void UVOffset::Update() {
    if (!m_renderer) return;
    const auto& material = m_renderer->GetMaterial();
    if (material == nullptr) return;
    const float offset = platform::Time::time() * scrollSpeed;
    material->SetMainTextureOffset(scrollY ? platform::Vector2{0.0f, offset} : platform::Vector2{offset, 0.0f});
}
