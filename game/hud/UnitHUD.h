// The circular fuel gauge that floats over the train's first carriage: kept
// at the target's place on the game camera's screen once the train drives
// (parked far off screen before that or when the target is behind the
// camera), its fill showing the share of fuel left.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/render/Math.h"
#include "platform/objects/Ref.h"
#include "platform/ui/RectTransform.h"

class GameContext;

namespace platform {
class Camera;
}  // namespace platform

class UnitHUD : public platform::Cloneable<UnitHUD> {
public:
    static constexpr const char* kTypeName = "UnitHUD";
    // After the camera has moved this frame.
    static constexpr int EXECUTION_ORDER = 300;

    // Parts of the template.
    platform::Ref<platform::Text> m_nameText;
    platform::Ref<platform::Image> m_fillCircle;
    platform::Vector2 m_offscreenPos{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};

    // Shows or hides the gauge's object by isEnabled.
    void Init(platform::GameObject* target, const std::string& name, bool isEnabled);
    // The gauge's name stands for the component's own.
    void SetName(std::string name) override;
    const std::string& GetName() const override { return m_name; }
    platform::GameObject* GetTarget() const { return m_target.Get(); }

    // The view of the game context's follow camera.
    platform::Camera* GameCamera() const;

    int ExecutionOrder() const override { return EXECUTION_ORDER; }
    void Start() override;
    void LateUpdate() override;
    static constexpr auto References() {
        return platform::ReferenceList(&UnitHUD::m_nameText, &UnitHUD::m_fillCircle, &UnitHUD::m_target,
                                       &UnitHUD::m_canvas, &UnitHUD::m_rect);
    }

private:
    void Place(const GameContext& context);
    // The gauge's own rectangle, found once.
    platform::RectTransform* OwnRect();
    // The canvas's rectangle, found again only when objects change.
    const platform::RectTransform* CanvasRect(const platform::Canvas& canvas);

    platform::Ref<platform::GameObject> m_target;
    platform::Ref<platform::Canvas> m_canvas;
    std::string m_name;
    platform::Ref<platform::RectTransform> m_rect;
    // A copy finds its own.
    // A copy finds its own; no component comes or goes while the
    // structure stays, so the pointer holds.
    struct FoundCanvasRect {
        const platform::Canvas* canvas = nullptr;
        const platform::RectTransform* rect = nullptr;
        uint64_t structure = 0;
        FoundCanvasRect() = default;
        FoundCanvasRect(const FoundCanvasRect&) {}
        FoundCanvasRect& operator=(const FoundCanvasRect&) {
            canvas = nullptr;
            rect = nullptr;
            structure = 0;
            return *this;
        }
    };
    FoundCanvasRect m_canvasRect;
};
