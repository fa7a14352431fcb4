/*
 * Shrinks and centres the camera's viewport, in fractions of the screen, so that the picture keeps
 * the reference shape on other screens.
 */
#include "gameplay/touch/CameraAutoFit.h"

#include "platform/render/Camera.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Screen.h"

namespace TBGameplay {

void CameraAutoFit::Start() {
    platform::Camera* camera = GetGameObject().GetComponent<platform::Camera>();
    const int height = platform::Screen::height();
    // A screen with no size yet has no shape to fit.
    if (camera == nullptr || height <= 0 || platform::Screen::width() <= 0) return;
    // Screen shape relative to the reference: below 1 is narrower, above 1 wider. At 0.8 the view
    // keeps its full width and takes 0.8 of the height from y = 0.1; at 1.25 it takes 0.8 of the
    // width from x = 0.1.
    const float aspect =
        (static_cast<float>(platform::Screen::width()) / static_cast<float>(height)) / REFERENCE_ASPECT;
    if (aspect < 1.0f) {
        camera->SetRect({0.0f, (1.0f - aspect) / 2.0f, 1.0f, aspect});
    } else {
        camera->SetRect({(1.0f - 1.0f / aspect) / 2.0f, 0.0f, 1.0f / aspect, 1.0f});
    }
}

}  // namespace TBGameplay
