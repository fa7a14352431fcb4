/*
 * Keeps what a graphic draws and marks it stale when it changes. A setter given a different value
 * stores it and marks the vertices, and for a sprite or texture the material too; an equal value
 * marks nothing. Rebuild refills the geometry through OnPopulateMesh if the vertices are marked,
 * then clears both marks.
 */
#include "platform/ui/Graphics.h"

#include <cmath>
#include <utility>

#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/Texture2D.h"

namespace platform {

void Graphic::SetColor(Color color) {
    if (m_color == color) return;
    m_color = color;
    SetVerticesDirty();
}

RectTransform* Graphic::GetRectTransform() const { return GetGameObject().GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const {
    const uint64_t version = GameObject::StructureVersion();
    // Only the holder is cached, until the structure version moves. Whether a canvas is enabled is
    // read on each call, and the walk below goes on to the parents when every canvas on the holder
    // is off.
    if (m_canvasHolder.version != version) {
        const GameObject* holder = &GetGameObject();
        while (holder != nullptr && holder->GetComponent<Canvas>() == nullptr) holder = holder->GetParent();
        m_canvasHolder.object = holder;
        m_canvasHolder.version = version;
    }
    for (const GameObject* object = m_canvasHolder.object; object != nullptr; object = object->GetParent()) {
        // Most objects hold no canvas or one.
        Canvas* first = object->GetComponent<Canvas>();
        if (first == nullptr) continue;
        if (first->IsEnabled()) return first;
        for (Canvas* canvas : object->GetComponents<Canvas>()) {
            if (canvas->IsEnabled()) return canvas;
        }
    }
    return nullptr;
}

void Graphic::Rebuild() {
    // The marks are cleared after the fill, so a mark that an override sets while filling does not
    // survive.
    if (m_verticesDirty) OnPopulateMesh(m_mesh);
    m_verticesDirty = false;
    m_materialDirty = false;
}

void Graphic::OnEnable() {
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::OnPopulateMesh(VertexHelper& vertices) {
    vertices.Clear();
    const RectTransform* rectTransform = GetRectTransform();
    const Rect rect = rectTransform != nullptr ? rectTransform->GetRect() : Rect{};
    // Corners run lower left, upper left, upper right, lower right, measured from the pivot: 100
    // by 40 with a centred pivot spans (-50, -20) to (50, 20). With no rect transform all four
    // land on the origin.
    vertices.AddVert({{rect.xMin(), rect.yMin(), 0.0f}, m_color});
    vertices.AddVert({{rect.xMin(), rect.yMax(), 0.0f}, m_color});
    vertices.AddVert({{rect.xMax(), rect.yMax(), 0.0f}, m_color});
    vertices.AddVert({{rect.xMax(), rect.yMin(), 0.0f}, m_color});
}

void Text::SetText(std::string text) {
    if (m_text == text) return;
    m_text = std::move(text);
    SetVerticesDirty();
}

void Text::SetSupportRichText(bool supportRichText) {
    if (m_supportRichText == supportRichText) return;
    m_supportRichText = supportRichText;
    SetVerticesDirty();
}

void Text::SetFontSize(int fontSize) {
    if (m_fontSize == fontSize) return;
    m_fontSize = fontSize;
    SetVerticesDirty();
}

void Text::SetResizeTextMaxSize(int maxSize) {
    if (m_resizeTextMaxSize == maxSize) return;
    m_resizeTextMaxSize = maxSize;
    SetVerticesDirty();
}

void Image::SetSprite(std::optional<std::string> sprite) {
    if (m_sprite == sprite) return;
    m_sprite = std::move(sprite);
    SetVerticesDirty();
    SetMaterialDirty();
}

void Image::SetFillAmount(float fillAmount) {
    // 1.7 becomes 1, but NaN and both infinities become 0. Clamping comes before the comparison,
    // so 1.7 on a full image marks nothing.
    const float clamped = std::isfinite(fillAmount) ? Mathf::Clamp01(fillAmount) : 0.0f;
    if (m_fillAmount == clamped) return;
    m_fillAmount = clamped;
    SetVerticesDirty();
}

void RawImage::SetTexture(std::shared_ptr<Texture2D> texture) {
    // Compares pointers, so new pixels in the same texture mark nothing here.
    if (m_texture == texture) return;
    m_texture = std::move(texture);
    SetVerticesDirty();
    SetMaterialDirty();
}

}  // namespace platform
