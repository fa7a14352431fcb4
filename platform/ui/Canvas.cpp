/*
 * Works out which canvas another one sorts and scales with. Parent links come from the object
 * hierarchy through GetParentCanvas, and the root, sorting and scale lookups follow them upward.
 * Sorting layers live in one shared list whose indexes serve as both ids and draw values.
 * CanvasScaler, when it scales with the screen, caches its factor until the screen size or a
 * setting changes. The first Canvas::Awake installs a relay that passes screen size changes on to
 * the root canvases.
 */
#include "platform/ui/Canvas.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {

// An id is an index into this list, so layers are only appended: removing or reordering one would
// change what the stored ids mean.
std::vector<std::string>& SortingLayers() {
    static std::vector<std::string> layers{SortingLayer::DEFAULT_LAYER};
    return layers;
}

bool IsKnownLayer(int id) { return id >= 0 && id < static_cast<int>(SortingLayers().size()); }

// A root canvas's rectangle follows the screen, so its handlers hear of every
// change of screen size.
void InstallScreenSizeRelay() {
    // The static's initializer runs once, so however many canvases awake, each size change is
    // relayed by a single handler.
    static const int handler = Screen::AddSizeChangedHandler([] {
        for (Canvas* canvas : FindObjectsOfType<Canvas>()) {
            if (!canvas->IsRootCanvas()) continue;
            if (RectTransform* rect = canvas->GetRectTransform()) rect->NotifyDimensionsChanged();
        }
    });
    (void)handler;
}

}  // namespace

int SortingLayer::Define(std::string_view name) {
    if (const std::optional<int> id = NameToID(name)) return *id;
    SortingLayers().emplace_back(name);
    return static_cast<int>(SortingLayers().size()) - 1;
}

std::optional<int> SortingLayer::NameToID(std::string_view name) {
    const std::vector<std::string>& layers = SortingLayers();
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::string SortingLayer::IDToName(int id) {
    return IsKnownLayer(id) ? SortingLayers()[static_cast<size_t>(id)] : std::string();
}

int SortingLayer::GetLayerValueFromID(int id) { return IsKnownLayer(id) ? id : 0; }

void Canvas::SetSortingLayerID(int id) {
    if (!IsKnownLayer(id)) {
        Log::Warning("Canvas '" + GetName() + "': unknown sorting layer id " + std::to_string(id) + " refused");
        return;
    }
    m_sortingLayerID = id;
}

std::string Canvas::GetSortingLayerName() const { return SortingLayer::IDToName(m_sortingLayerID); }

void Canvas::SetSortingLayerName(std::string_view name) {
    const std::optional<int> id = SortingLayer::NameToID(name);
    if (!id) {
        Log::Warning("Canvas '" + GetName() + "': unknown sorting layer '" + std::string(name) + "' refused");
        return;
    }
    m_sortingLayerID = *id;
}

bool Canvas::IsRootCanvas() const { return GetParentCanvas() == nullptr; }

// as_const selects the const overload; without it this would call itself without end.
Canvas& Canvas::GetRootCanvas() { return const_cast<Canvas&>(std::as_const(*this).GetRootCanvas()); }

const Canvas& Canvas::GetRootCanvas() const {
    const Canvas* root = this;
    while (const Canvas* parent = root->GetParentCanvas()) root = parent;
    return *root;
}

const Canvas& Canvas::GetSortingCanvas() const {
    const Canvas* sorting = this;
    // With C inside B inside A and only B overriding, C and B both give B, and A gives itself as
    // the root.
    while (!sorting->m_overrideSorting) {
        const Canvas* parent = sorting->GetParentCanvas();
        if (parent == nullptr) break;
        sorting = parent;
    }
    return *sorting;
}

int Canvas::GetSortingLayerValue() const { return SortingLayer::GetLayerValueFromID(m_sortingLayerID); }

float Canvas::GetScaleFactor() const {
    const CanvasScaler* scaler = GetRootCanvas().GetGameObject().GetComponent<CanvasScaler>();
    return scaler != nullptr ? scaler->GetScaleFactor() : 1.0f;
}

RectTransform* Canvas::GetRectTransform() const { return GetGameObject().GetComponent<RectTransform>(); }

void Canvas::Awake() { InstallScreenSizeRelay(); }

const Canvas* Canvas::GetParentCanvas() const {
    const uint64_t version = GameObject::StructureVersion();
    // The link is reused until the structure version moves, so a hierarchy change that left the
    // version alone would leave a stale pointer here. The search starts at the parent object,
    // which keeps a canvas from finding itself.
    if (m_parentCanvasVersion != version) {
        const GameObject* parent = GetGameObject().GetParent();
        m_parentCanvas = parent != nullptr ? parent->GetComponentInParent<Canvas>(true) : nullptr;
        m_parentCanvasVersion = version;
    }
    return m_parentCanvas;
}

void CanvasScaler::SetConfiguredScaleFactor(float factor) {
    // The comparison is negated so that NaN, which compares false, is refused too.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        Log::Warning("CanvasScaler: scale factor " + std::to_string(factor) + " refused");
        return;
    }
    m_scaleFactor = factor;
    // A zero width matches no real screen, so the next GetScaleFactor works the factor out again.
    m_lastWidth = 0;
}

void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
    if (!(resolution.x > 0.0f) || !(resolution.y > 0.0f) || !std::isfinite(resolution.x) ||
        !std::isfinite(resolution.y)) {
        Log::Warning("CanvasScaler: reference resolution refused");
        return;
    }
    m_referenceResolution = resolution;
    m_lastWidth = 0;
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    // NaN or infinity falls back to matching the width.
    m_matchWidthOrHeight = std::isfinite(match) ? Mathf::Clamp01(match) : 0.0f;
    m_lastWidth = 0;
}

// Blends the width and height ratios in log space, so halving one and
// doubling the other cancel out at a match of 0.5.
float CanvasScaler::GetScaleFactor() const {
    if (m_scaleMode == ScaleMode::ConstantPixelSize) return m_scaleFactor;
    const int width = Screen::width();
    const int height = Screen::height();
    if (width == m_lastWidth && height == m_lastHeight) return m_lastFactor;
    // With a reference of 800 by 600 and a screen of 1600 by 600, the logs are 1 and 0; a match of
    // 0.5 blends them to 0.5, and the factor is 2 to that power, about 1.41.
    const float logWidth = std::log2(static_cast<float>(width) / m_referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(height) / m_referenceResolution.y);
    m_lastFactor = std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, m_matchWidthOrHeight));
    m_lastWidth = width;
    m_lastHeight = height;
    return m_lastFactor;
}

}  // namespace platform
