// Factories of timed routines for a component to start: waits that call back,
// and tweens that carry a value from a start to an end over a duration,
// optionally through an easing curve, handing each value to a callback or
// writing it to a target. Nothing runs until the routine is started; its
// first step then runs at once and one step follows per frame.
//
// Time is the scaled frame time (frozen while the time scale is 0), except
// in DelayRealTime. With clamp a tween's factor stays in 0..1; without it an
// overshooting curve extrapolates. The first value applied is already one
// frame into the run; the end action follows on the frame after the last
// value. A routine whose target is destroyed ends at its next step without
// touching it or calling back.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/frame/Routine.h"
#include "platform/objects/GameObject.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Math.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphics.h"

namespace TBGameplay {

class TimedRoutineUtils {
public:
    using Curve = std::optional<platform::AnimationCurve>;
    using Finished = std::function<void()>;
    template <class T>
    using ValueCallback = std::function<void(T)>;
    using MaterialCallback = std::function<void(std::shared_ptr<platform::Material>)>;

    static platform::Routine Delay(float delayInSeconds, Finished finishedCallback);
    static platform::Routine DelayRealTime(float delayInSeconds, Finished finishedCallback);

    // World position from origin to target.
    static platform::Routine MoveTo(platform::GameObject& target, platform::Vector3 origin, platform::Vector3 targetPosition,
                                    float duration, Curve curve, Finished finishedCallback, bool clamp);
    static platform::Routine MoveToLocal(platform::GameObject& target, platform::Vector3 origin,
                                         platform::Vector3 targetPosition, float duration, Curve curve,
                                         Finished finishedCallback, bool clamp);
    static platform::Routine ScaleTo(platform::GameObject& target, platform::Vector3 startScale,
                                     platform::Vector3 endScale, float duration, Curve curve,
                                     Finished finishedCallback, bool clamp);
    // From the current world rotation to the Euler angles targetRot (degrees):
    // a turn takes 1 / rotationSpeed seconds whatever its angle.
    static platform::Routine Rotate(platform::GameObject& target, platform::Vector3 targetRot, float rotationSpeed,
                                    Curve curve, Finished finishedCallback);
    // From the current world rotation to targetRot over duration; a duration
    // of 0 or less turns to targetRot at once.
    static platform::Routine RotateOverTime(platform::GameObject& target, platform::Vector3 targetRot, float duration,
                                            Curve curve, Finished finishedCallback, bool clamp);

    static platform::Routine LerpFloat(float startValue, float endValue, float duration,
                                       ValueCallback<float> valueChangedCallback, ValueCallback<float> finishedCallback,
                                       Curve curve, bool clamp);
    static platform::Routine LerpVector(platform::Vector3 startValue, platform::Vector3 endValue, float duration,
                                        ValueCallback<platform::Vector3> valueChangedCallback, Curve curve,
                                        ValueCallback<platform::Vector3> finishedCallback, bool clamp);
    static platform::Routine LerpColour(platform::Color startColour, platform::Color endColour, float duration,
                                        ValueCallback<platform::Color> valueChangedCallback, Curve curve,
                                        ValueCallback<platform::Color> finishedCallback, bool clamp);

    // The last applied colour stays at the end.
    static platform::Routine LerpImageColour(platform::Image& image, platform::Color startColour,
                                             platform::Color endColour, float duration, Curve curve,
                                             Finished finishedCallback, bool clamp);
    static platform::Routine LerpSpriteColour(platform::SpriteRenderer& renderer, platform::Color startColour,
                                              platform::Color endColour, float duration, Curve curve,
                                              Finished finishedCallback, bool clamp);
    // The material's main colour.
    static platform::Routine LerpMaterialColour(std::shared_ptr<platform::Material> material,
                                                platform::Color startColour, platform::Color endColour,
                                                float duration, Curve curve, Finished finishedCallback, bool clamp);
    // On the renderer's own material.
    static platform::Routine LerpRendererColour(platform::Renderer& renderer, platform::Color startColour,
                                                platform::Color endColour, float duration, Curve curve,
                                                Finished finishedCallback, bool clamp);

    // The colour's red, green and blue as they are now, from startAlpha to
    // endAlpha. Sprite renderers and renderers work on their own material's
    // colour, not on the sprite colour.
    static platform::Routine LerpAlpha(platform::SpriteRenderer& renderer, float startAlpha, float endAlpha,
                                       float duration, Curve curve, Finished finishedCallback, bool clamp);
    static platform::Routine LerpAlpha(platform::Image& image, float startAlpha, float endAlpha, float duration,
                                       Curve curve, Finished finishedCallback, bool clamp);
    static platform::Routine LerpAlpha(std::shared_ptr<platform::Material> material, float startAlpha,
                                       float endAlpha, float duration, Curve curve, Finished finishedCallback,
                                       bool clamp);
    static platform::Routine LerpAlpha(platform::Renderer& renderer, float startAlpha, float endAlpha,
                                       float duration, Curve curve, Finished finishedCallback, bool clamp);

    // Blends the renderer's own material from what it is at the start to
    // endMat; valueChangedCallback gets that material after each step.
    static platform::Routine LerpSkinnedMeshMaterial(platform::SkinnedMeshRenderer& renderer,
                                                     std::shared_ptr<platform::Material> endMat, float duration,
                                                     MaterialCallback valueChangedCallback, Curve curve,
                                                     MaterialCallback finishedCallback);
};

}  // namespace TBGameplay
