// What a canvas draws: graphics with a colour and a flag that makes them
// targets for presses, text and images. Headless, a graphic keeps the
// geometry it would draw (rebuilt on demand when marked changed), so tests
// can see what a drawn frame would hold.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/objects/Cloneable.h"
#include "platform/render/Color.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"

namespace platform {

class Canvas;
class GameObject;
class RectTransform;
class Texture2D;

struct UIVertex {
    Vector3 position;
    Color color;
};

// The geometry a graphic builds.
class VertexHelper {
public:
    void Clear() { m_vertices.clear(); }
    void AddVert(UIVertex vertex) { m_vertices.push_back(vertex); }
    int GetCurrentVertCount() const { return static_cast<int>(m_vertices.size()); }
    const std::vector<UIVertex>& GetVertices() const { return m_vertices; }

private:
    std::vector<UIVertex> m_vertices;
};

class Graphic : public Component {
public:
    // Whether presses can land on it: it then also hides what lies beneath.
    bool GetRaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool raycastTarget) { m_raycastTarget = raycastTarget; }
    Color GetColor() const { return m_color; }
    void SetColor(Color color);

    RectTransform* GetRectTransform() const;
    // The nearest enabled canvas on the object or its parents; null outside one.
    Canvas* GetCanvas() const;

    // A change that needs new geometry, or a new material, before the next draw.
    virtual void SetVerticesDirty() { m_verticesDirty = true; }
    virtual void SetMaterialDirty() { m_materialDirty = true; }
    bool IsVerticesDirty() const { return m_verticesDirty; }
    bool IsMaterialDirty() const { return m_materialDirty; }
    // What a draw does first: geometry rebuilt when marked, marks cleared.
    void Rebuild();
    const std::vector<UIVertex>& GetVertices() const { return m_mesh.GetVertices(); }

    void OnEnable() override;

protected:
    Graphic() = default;
    Graphic(const Graphic& other) = default;

    // Fills the geometry; the default is one quad over the rectangle.
    virtual void OnPopulateMesh(VertexHelper& vertices);

private:
    // The nearest object on the parents (or this one) that holds a canvas,
    // found at one structure version; a copy finds its own.
    struct CanvasHolder {
        const GameObject* object = nullptr;
        uint64_t version = 0;
        CanvasHolder() = default;
        CanvasHolder(const CanvasHolder&) {}
        CanvasHolder& operator=(const CanvasHolder&) {
            object = nullptr;
            version = 0;
            return *this;
        }
    };

    bool m_raycastTarget = true;
    Color m_color = Color::White();
    bool m_verticesDirty = true;
    bool m_materialDirty = true;
    VertexHelper m_mesh;
    mutable CanvasHolder m_canvasHolder;
};

class Text : public Cloneable<Text, Graphic> {
public:
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text);
    // Whether markup tags in the text are read as styling.
    bool GetSupportRichText() const { return m_supportRichText; }
    void SetSupportRichText(bool supportRichText);
    // The size the text is drawn at, and the largest size automatic sizing
    // may grow it to.
    int GetFontSize() const { return m_fontSize; }
    void SetFontSize(int fontSize);
    int GetResizeTextMaxSize() const { return m_resizeTextMaxSize; }
    void SetResizeTextMaxSize(int maxSize);

private:
    std::string m_text;
    bool m_supportRichText = true;
    int m_fontSize = 14;
    int m_resizeTextMaxSize = 40;
};

class Image : public Cloneable<Image, Graphic> {
public:
    // The picture by name; none draws a plain rectangle of the colour.
    const std::optional<std::string>& GetSprite() const { return m_sprite; }
    void SetSprite(std::optional<std::string> sprite);
    // How much of a filled image shows, clamped to 0..1.
    float GetFillAmount() const { return m_fillAmount; }
    void SetFillAmount(float fillAmount);

private:
    std::optional<std::string> m_sprite;
    float m_fillAmount = 1.0f;
};

// Draws a texture as it stands (a downloaded picture, a video's frames)
// rather than a named sprite; a copy shares the texture.
class RawImage : public Cloneable<RawImage, Graphic> {
public:
    const std::shared_ptr<Texture2D>& GetTexture() const { return m_texture; }
    void SetTexture(std::shared_ptr<Texture2D> texture);

private:
    std::shared_ptr<Texture2D> m_texture;
};

}  // namespace platform
