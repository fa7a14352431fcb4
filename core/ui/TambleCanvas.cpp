/*
 * Stretches a rect over its parent and insets it to the device's safe area, after Start has set or
 * hidden the background.
 */
#include "core/ui/TambleCanvas.h"

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/Screen.h"

namespace TBCore::UI {

void TambleCanvas::Start() {
    if (m_canvas) rect.Reset(m_canvas->GetRectTransform());
    if (platform::Image* background = m_backgroundImage.Get()) {
        if (m_bgSprite) {
            background->SetSprite(m_bgSprite);
        } else {
            background->GetGameObject().SetActive(false);
        }
    }
    UpdateSafeArea();
}

void TambleCanvas::UpdateSafeArea() {
    platform::RectTransform* area = rect.Get();
    if (area == nullptr || m_updating) return;
    // Makes a call that arrives during the changes below return at once.
    m_updating = true;
    area->SetAnchorMin(platform::Vector2::Zero());
    area->SetAnchorMax(platform::Vector2::One());
    const platform::Rect safe = platform::Screen::safeArea();
    const float screenHeight = static_cast<float>(platform::Screen::height());
    // Read after the anchors, which affect the size.
    const float height = area->GetRect().height;
    if (safe.y > 0.0f) {
        // On a 2000 pixel screen with safe.y 100, safe.height 1800 and height 1000, the offsets
        // are 50 and 950 - 1000 = -50.
        if (m_useBottomSafeArea) area->SetOffsetMin({0.0f, safe.y / screenHeight * height});
        if (m_useTopSafeArea) area->SetOffsetMax({0.0f, (safe.y + safe.height) / screenHeight * height - height});
    }
    m_updating = false;
}

}  // namespace TBCore::UI
