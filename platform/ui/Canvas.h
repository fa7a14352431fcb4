// Canvases: the roots UI is drawn on, in the order of their sorting layer and
// sorting order; the scaler that sets a root canvas's units; the raycaster
// that lets presses reach a canvas's graphics; and the sorting layers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"

namespace platform {

class RectTransform;

// Named sorting layers, drawn in the order they were defined: a layer's value
// is its place in that order, and "Default" (id and value 0) always exists.
class SortingLayer {
public:
    static constexpr const char* DEFAULT_LAYER = "Default";

    // The layer's id, defining it above every existing layer when new.
    static int Define(std::string_view name);
    // None for a name never defined.
    static std::optional<int> NameToID(std::string_view name);
    // The empty text for an unknown id.
    static std::string IDToName(int id);
    // 0 (the default layer's value) for an unknown id.
    static int GetLayerValueFromID(int id);
};

class Canvas : public Cloneable<Canvas> {
public:
    int GetSortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    int GetSortingLayerID() const { return m_sortingLayerID; }
    // An unknown id is refused (logged).
    void SetSortingLayerID(int id);
    std::string GetSortingLayerName() const;
    // A name never defined is refused (logged).
    void SetSortingLayerName(std::string_view name);
    // A nested canvas sorts with its parent canvas unless it overrides sorting.
    bool GetOverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool overrideSorting) { m_overrideSorting = overrideSorting; }

    // No canvas on any parent.
    bool IsRootCanvas() const;
    Canvas& GetRootCanvas();
    const Canvas& GetRootCanvas() const;
    // The canvas whose layer and order this one draws with: itself when it is
    // a root or overrides sorting, else that of its parent canvas.
    const Canvas& GetSortingCanvas() const;
    int GetSortingLayerValue() const;
    // Canvas units to pixels: the root canvas's scaler's factor, 1 without one.
    float GetScaleFactor() const;
    RectTransform* GetRectTransform() const;

    void Awake() override;

    Canvas() = default;
    // A copy finds its own parent canvas.
    Canvas(const Canvas& other)
        : Cloneable(other),
          m_sortingOrder(other.m_sortingOrder),
          m_sortingLayerID(other.m_sortingLayerID),
          m_overrideSorting(other.m_overrideSorting) {}

private:
    const Canvas* GetParentCanvas() const;

    int m_sortingOrder = 0;
    int m_sortingLayerID = 0;
    bool m_overrideSorting = false;
    // The parent canvas as found at a structure version: it depends on
    // nothing else.
    mutable const Canvas* m_parentCanvas = nullptr;
    mutable uint64_t m_parentCanvasVersion = 0;
};

// Sets the units of the root canvas on its object.
class CanvasScaler : public Cloneable<CanvasScaler> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode GetScaleMode() const { return m_scaleMode; }
    void SetScaleMode(ScaleMode mode) {
        m_scaleMode = mode;
        m_lastWidth = 0;
    }
    // Used by ConstantPixelSize; refused (logged) unless positive and finite.
    float GetConfiguredScaleFactor() const { return m_scaleFactor; }
    void SetConfiguredScaleFactor(float factor);
    // Used by ScaleWithScreenSize; each side must be positive (else logged).
    Vector2 GetReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vector2 resolution);
    // 0 matches the width, 1 the height, between blends them; clamped.
    float GetMatchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);

    // The factor for the current screen size.
    float GetScaleFactor() const;

private:
    // The last factor worked out, with the screen size it was for; any
    // setter forgets it.
    mutable float m_lastFactor = 0.0f;
    mutable int m_lastWidth = 0;
    mutable int m_lastHeight = 0;

    ScaleMode m_scaleMode = ScaleMode::ConstantPixelSize;
    float m_scaleFactor = 1.0f;
    Vector2 m_referenceResolution{800.0f, 600.0f};
    float m_matchWidthOrHeight = 0.0f;
};

// Lets presses reach the graphics of the canvas on its object; while it is
// disabled they pass through to whatever lies beneath.
class GraphicRaycaster : public Cloneable<GraphicRaycaster> {};

}  // namespace platform
