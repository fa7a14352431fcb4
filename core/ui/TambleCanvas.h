// Sits on the core canvas: shows the background picture when there is one
// and keeps the canvas's rectangle out of the screen's unsafe bands (notch
// at the top, gesture bar at the bottom). A device whose safe area starts at
// the bottom edge gets no insets at all, whatever its top.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"
#include "platform/ui/RectTransform.h"

namespace TBCore::UI {

class TambleCanvas : public platform::Cloneable<TambleCanvas>, public platform::IRectTransformDimensionsChangeHandler {
public:
    static constexpr const char* kTypeName = "TBCore.UI.TambleCanvas";

    void UpdateSafeArea();

    void Start() override;
    void OnRectTransformDimensionsChange() override { UpdateSafeArea(); }

    static constexpr auto References() {
        return platform::ReferenceList(&TambleCanvas::m_canvas, &TambleCanvas::m_backgroundImage, &TambleCanvas::rect);
    }

    // Set by the template.
    platform::Ref<platform::Canvas> m_canvas;
    platform::Ref<platform::Image> m_backgroundImage;
    std::optional<std::string> m_bgSprite;
    bool m_useTopSafeArea = true;
    bool m_useBottomSafeArea = true;
    // Kept for the editor; nothing reads it at run time.
    bool m_simulateIphoneX = false;

    // The canvas's rectangle, taken when the component starts.
    platform::Ref<platform::RectTransform> rect;

private:
    // Setting the insets changes the rectangle, which reports back here.
    bool m_updating = false;
};

}  // namespace TBCore::UI
