/*
 * Drives changes over time as coroutines that work out a factor from the elapsed time, apply a
 * value and wait for the next frame. Transform, colour and plain value tweens share Interpolate,
 * which takes one function to apply a value and one to run at the end; rotations, material blends
 * and delays have coroutines of their own. The public methods are plain functions that pass Refs,
 * material pointers and values on, because the routine outlives the caller's arguments. Targets
 * held by Ref are tested again after each wait.
 */
#include "gameplay/tween/TimedRoutineUtils.h"

#include <utility>

#include "platform/frame/Time.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Transform.h"

namespace TBGameplay {

using platform::Color;
using platform::GameObject;
using platform::Material;
using platform::Mathf;
using platform::Quaternion;
using platform::Ref;
using platform::Routine;
using platform::Vector3;
using Curve = TimedRoutineUtils::Curve;
using Finished = TimedRoutineUtils::Finished;

namespace {

// None of the three overloads limits t, so keeping it in range is left to Factor: from 0 to 10, a
// factor of 1.25 gives 12.5.
float Mix(float a, float b, float t) { return Mathf::LerpUnclamped(a, b, t); }
Vector3 Mix(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
Color Mix(Color a, Color b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)}; }

// Normalised linear interpolation of two rotations, the short way round,
// extrapolating outside 0..1.
Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // q and -q stand for the same rotation, so b is negated when the dot product is negative;
    // blending towards it unflipped would turn the long way round.
    const float sign = Quaternion::Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    // Blending the components shortens the quaternion: halfway between two with a dot product of 0
    // its length is about 0.71, so it has to be normalised to be a rotation again.
    return Quaternion{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                      a.w + (sign * b.w - a.w) * t}
        .Normalized();
}

// The interpolation factor after elapsed seconds. A run of no length is
// complete from its first step (the share would be a division by zero).
float Factor(float elapsed, float duration, const Curve& curve, bool clamp) {
    float t = duration > 0.0f ? elapsed / duration : 1.0f;
    // Clamped before the curve as well, so the last step does not read the curve past 1: at 1.25
    // seconds of a 1 second run the curve is asked for 1, not 1.25.
    if (clamp) t = Mathf::Clamp01(t);
    if (curve) t = curve->Evaluate(t);
    // An overshooting curve is cut at the ends too.
    if (clamp) t = Mathf::Clamp01(t);
    return t;
}

// The step the value tweens share: apply answers false when its target is
// gone, which ends the routine without its end action.
template <class T>
Routine Interpolate(T start, T end, float duration, Curve curve, bool clamp, std::function<bool(T)> apply,
                    std::function<void()> endAction) {
    float elapsed = 0.0f;
    // With a duration of 1 and frames of 0.25 the steps fall at 0.25, 0.5, 0.75, 1 and 1.25,
    // because a total equal to the duration still passes the test. The last share is then 1.25,
    // which clamp cuts to 1. A duration of 0 gets one step, repeated while the frame time is 0; a
    // negative one gets none and goes straight to the end action.
    while (elapsed <= duration) {
        elapsed += platform::Time::deltaTime();
        if (!apply(Mix(start, end, Factor(elapsed, duration, curve, clamp)))) co_return;
        co_await platform::NextFrame{};
    }
    endAction();
}

using TransformSetter = void (platform::Transform::*)(Vector3);

// MoveTo, MoveToLocal and ScaleTo differ only in the setter they pass. The target reference is
// used at once to make the Ref, and only that Ref lives on in the two lambdas.
Routine TransformTween(GameObject& target, TransformSetter set, Vector3 from, Vector3 to, float duration, Curve curve,
                       Finished finished, bool clamp) {
    const Ref<GameObject> object(target);
    return Interpolate<Vector3>(
        from, to, duration, std::move(curve), clamp,
        [object, set](Vector3 value) {
            if (!object) return false;
            (object->GetTransform().*set)(value);
            return true;
        },
        [object, set, to, finished = std::move(finished)] {
            // The object may have gone in the frame since the last step, so it is tested again.
            // The exact end value is then written: going from 0 to 10 with a last factor of 1.25,
            // the target stands at 12.5 for one frame and then at 10.
            if (!object) return;
            (object->GetTransform().*set)(to);
            if (finished) finished();
        });
}

// There is no target to lose, so apply reports success each time and the loop runs its full
// length. finished gets the exact end, whatever value valueChanged saw last.
template <class T>
Routine ValueTween(T start, T end, float duration, TimedRoutineUtils::ValueCallback<T> valueChanged, Curve curve,
                   TimedRoutineUtils::ValueCallback<T> finished, bool clamp) {
    return Interpolate<T>(
        start, end, duration, std::move(curve), clamp,
        [valueChanged = std::move(valueChanged)](T value) {
            if (valueChanged) valueChanged(value);
            return true;
        },
        [finished = std::move(finished), end] {
            if (finished) finished(end);
        });
}

// A colour tween on something that holds a colour, alive while its Ref reads it.
template <class Target>
Routine ColourTween(Ref<Target> target, Color start, Color end, float duration, Curve curve, Finished finished,
                    bool clamp) {
    return Interpolate<Color>(
        start, end, duration, std::move(curve), clamp,
        [target](Color colour) {
            if (!target) return false;
            target->SetColor(colour);
            return true;
        },
        [target, finished = std::move(finished)] {
            // No end colour is written here, unlike in TransformTween: a curve that ends at 0.8
            // leaves the target 0.8 of the way along.
            if (target && finished) finished();
        });
}

Color WithAlpha(Color colour, float alpha) { return {colour.r, colour.g, colour.b, alpha}; }

// t grows by rotationSpeed each second, so a speed of 2 finishes in half a second. The speed must
// be above 0, or t never reaches 1 and the loop runs for as long as the object exists.
Routine RotateRoutine(Ref<GameObject> object, Vector3 targetRot, float rotationSpeed, Curve curve, Finished finished) {
    if (!object) co_return;
    const Quaternion start = object->GetTransform().GetRotation();
    const Quaternion goal = Quaternion::Euler(targetRot);
    float t = 0.0f;
    object->GetTransform().SetRotation(Quaternion::Slerp(start, goal, curve ? curve->Evaluate(0.0f) : 0.0f));
    while (true) {
        co_await platform::NextFrame{};
        if (!object) co_return;
        t += platform::Time::deltaTime() * rotationSpeed;
        // Leaves before the curve is read at or past 1, so the turn ends on goal even if the
        // curve's last value is not 1.
        if (t >= 1.0f) break;
        object->GetTransform().SetRotation(Quaternion::Slerp(start, goal, curve ? curve->Evaluate(t) : t));
    }
    object->GetTransform().SetRotation(goal);
    if (finished) finished();
}

Routine RotateOverTimeRoutine(Ref<GameObject> object, Vector3 targetRot, float duration, Curve curve,
                              Finished finished, bool clamp) {
    if (!object) co_return;
    const Quaternion start = object->GetTransform().GetRotation();
    const Quaternion goal = Quaternion::Euler(targetRot);
    float elapsed = 0.0f;
    // A run of no length applies no step, so it ends on the goal itself.
    Quaternion last = goal;
    // Strictly less, unlike Interpolate: a duration of 1 with frames of 0.25 takes four steps and
    // stops at a share of 1. The test also keeps a duration of 0 away from the division below.
    while (elapsed < duration) {
        elapsed += platform::Time::deltaTime();
        float t = elapsed / duration;
        if (curve) t = curve->Evaluate(t);
        last = clamp ? Quaternion::Lerp(start, goal, t) : LerpUnclamped(start, goal, t);
        object->GetTransform().SetRotation(last);
        co_await platform::NextFrame{};
        if (!object) co_return;
    }
    // Sets the last applied rotation again, not goal, so a run whose curve or extrapolation ended
    // elsewhere stays there. For a run without steps last is still goal, and this is the only
    // write.
    object->GetTransform().SetRotation(last);
    if (finished) finished();
}

// Writes each blend into the material the renderer had when the routine began, and only reads
// endMat. If the renderer is given another material during the run, the steps go on changing the
// captured one.
Routine BlendMaterialRoutine(Ref<platform::SkinnedMeshRenderer> renderer, std::shared_ptr<Material> endMat,
                             float duration, TimedRoutineUtils::MaterialCallback valueChanged, Curve curve,
                             TimedRoutineUtils::MaterialCallback finished) {
    // With nothing to blend the routine ends without calling finished, so a caller can't count on
    // that callback to carry on.
    if (!renderer || !endMat) co_return;
    const std::shared_ptr<Material> captured = renderer->GetMaterial();
    if (!captured) co_return;
    // Blended from a copy: blending the material from itself would ease twice.
    const Material start = *captured;
    float elapsed = 0.0f;
    while (elapsed <= duration) {
        elapsed += platform::Time::deltaTime();
        float t = duration > 0.0f ? Mathf::Clamp01(elapsed / duration) : 1.0f;
        if (curve) t = curve->Evaluate(t);
        captured->Lerp(start, *endMat, t);
        if (valueChanged) valueChanged(captured);
        co_await platform::NextFrame{};
        if (!renderer) co_return;
    }
    // The callback gets endMat itself, but nothing here assigns it to the renderer, whose own
    // material was blended in place.
    if (finished) finished(endMat);
}

// Nothing here tests an object after the wait, so a callback that uses one has to check for itself
// that it still exists.
Routine DelayRoutine(float delayInSeconds, bool realTime, Finished finished) {
    if (realTime) {
        co_await platform::WaitForSecondsRealtime{delayInSeconds};
    } else {
        co_await platform::WaitForSeconds{delayInSeconds};
    }
    if (finished) finished();
}

}  // namespace

Routine TimedRoutineUtils::Delay(float delayInSeconds, Finished finishedCallback) {
    return DelayRoutine(delayInSeconds, false, std::move(finishedCallback));
}

Routine TimedRoutineUtils::DelayRealTime(float delayInSeconds, Finished finishedCallback) {
    return DelayRoutine(delayInSeconds, true, std::move(finishedCallback));
}

Routine TimedRoutineUtils::MoveTo(GameObject& target, Vector3 origin, Vector3 targetPosition, float duration,
                                  Curve curve, Finished finishedCallback, bool clamp) {
    return TransformTween(target, &platform::Transform::SetPosition, origin, targetPosition, duration,
                          std::move(curve), std::move(finishedCallback), clamp);
}

Routine TimedRoutineUtils::MoveToLocal(GameObject& target, Vector3 origin, Vector3 targetPosition, float duration,
                                       Curve curve, Finished finishedCallback, bool clamp) {
    return TransformTween(target, &platform::Transform::SetLocalPosition, origin, targetPosition, duration,
                          std::move(curve), std::move(finishedCallback), clamp);
}

Routine TimedRoutineUtils::ScaleTo(GameObject& target, Vector3 startScale, Vector3 endScale, float duration,
                                   Curve curve, Finished finishedCallback, bool clamp) {
    return TransformTween(target, &platform::Transform::SetLocalScale, startScale, endScale, duration,
                          std::move(curve), std::move(finishedCallback), clamp);
}

Routine TimedRoutineUtils::Rotate(GameObject& target, Vector3 targetRot, float rotationSpeed, Curve curve,
                                  Finished finishedCallback) {
    return RotateRoutine(Ref<GameObject>(target), targetRot, rotationSpeed, std::move(curve),
                         std::move(finishedCallback));
}

Routine TimedRoutineUtils::RotateOverTime(GameObject& target, Vector3 targetRot, float duration, Curve curve,
                                          Finished finishedCallback, bool clamp) {
    return RotateOverTimeRoutine(Ref<GameObject>(target), targetRot, duration, std::move(curve),
                                 std::move(finishedCallback), clamp);
}

// The finished callback comes before the curve here, while LerpVector and LerpColour take the
// curve first.
Routine TimedRoutineUtils::LerpFloat(float startValue, float endValue, float duration,
                                     ValueCallback<float> valueChangedCallback, ValueCallback<float> finishedCallback,
                                     Curve curve, bool clamp) {
    return ValueTween<float>(startValue, endValue, duration, std::move(valueChangedCallback), std::move(curve),
                             std::move(finishedCallback), clamp);
}

Routine TimedRoutineUtils::LerpVector(Vector3 startValue, Vector3 endValue, float duration,
                                      ValueCallback<Vector3> valueChangedCallback, Curve curve,
                                      ValueCallback<Vector3> finishedCallback, bool clamp) {
    return ValueTween<Vector3>(startValue, endValue, duration, std::move(valueChangedCallback), std::move(curve),
                               std::move(finishedCallback), clamp);
}

Routine TimedRoutineUtils::LerpColour(Color startColour, Color endColour, float duration,
                                      ValueCallback<Color> valueChangedCallback, Curve curve,
                                      ValueCallback<Color> finishedCallback, bool clamp) {
    return ValueTween<Color>(startColour, endColour, duration, std::move(valueChangedCallback), std::move(curve),
                             std::move(finishedCallback), clamp);
}

Routine TimedRoutineUtils::LerpImageColour(platform::Image& image, Color startColour, Color endColour, float duration,
                                           Curve curve, Finished finishedCallback, bool clamp) {
    return ColourTween(Ref<platform::Image>(image), startColour, endColour, duration, std::move(curve),
                       std::move(finishedCallback), clamp);
}

Routine TimedRoutineUtils::LerpSpriteColour(platform::SpriteRenderer& renderer, Color startColour, Color endColour,
                                            float duration, Curve curve, Finished finishedCallback, bool clamp) {
    return ColourTween(Ref<platform::SpriteRenderer>(renderer), startColour, endColour, duration, std::move(curve),
                       std::move(finishedCallback), clamp);
}

// The first lambda shares ownership of the material and so keeps it alive for the whole run. Its
// test therefore catches only a null pointer passed in: the routine then ends at its first step
// without calling finished. No renderer is watched.
Routine TimedRoutineUtils::LerpMaterialColour(std::shared_ptr<Material> material, Color startColour, Color endColour,
                                              float duration, Curve curve, Finished finishedCallback, bool clamp) {
    return Interpolate<Color>(
        startColour, endColour, duration, std::move(curve), clamp,
        [material](Color colour) {
            if (!material) return false;
            material->SetColor(colour);
            return true;
        },
        [finished = std::move(finishedCallback)] {
            if (finished) finished();
        });
}

Routine TimedRoutineUtils::LerpRendererColour(platform::Renderer& renderer, Color startColour, Color endColour,
                                              float duration, Curve curve, Finished finishedCallback, bool clamp) {
    return LerpMaterialColour(renderer.GetMaterial(), startColour, endColour, duration, std::move(curve),
                              std::move(finishedCallback), clamp);
}

// The cast selects the overload for a plain renderer; without it the call would pick this method
// again and recurse without end.
Routine TimedRoutineUtils::LerpAlpha(platform::SpriteRenderer& renderer, float startAlpha, float endAlpha,
                                     float duration, Curve curve, Finished finishedCallback, bool clamp) {
    return LerpAlpha(static_cast<platform::Renderer&>(renderer), startAlpha, endAlpha, duration, std::move(curve),
                     std::move(finishedCallback), clamp);
}

Routine TimedRoutineUtils::LerpAlpha(platform::Image& image, float startAlpha, float endAlpha, float duration,
                                     Curve curve, Finished finishedCallback, bool clamp) {
    // Red, green and blue are read when the routine is made, not when it starts, so a colour
    // change in between is overwritten by the first step.
    const Color colour = image.GetColor();
    return LerpImageColour(image, WithAlpha(colour, startAlpha), WithAlpha(colour, endAlpha), duration,
                           std::move(curve), std::move(finishedCallback), clamp);
}

Routine TimedRoutineUtils::LerpAlpha(std::shared_ptr<Material> material, float startAlpha, float endAlpha,
                                     float duration, Curve curve, Finished finishedCallback, bool clamp) {
    // White only fills in for a null material and is never applied, because LerpMaterialColour
    // then stops at its first step.
    const Color colour = material ? material->GetColor() : Color::White();
    return LerpMaterialColour(std::move(material), WithAlpha(colour, startAlpha), WithAlpha(colour, endAlpha),
                              duration, std::move(curve), std::move(finishedCallback), clamp);
}

Routine TimedRoutineUtils::LerpAlpha(platform::Renderer& renderer, float startAlpha, float endAlpha, float duration,
                                     Curve curve, Finished finishedCallback, bool clamp) {
    return LerpAlpha(renderer.GetMaterial(), startAlpha, endAlpha, duration, std::move(curve),
                     std::move(finishedCallback), clamp);
}

Routine TimedRoutineUtils::LerpSkinnedMeshMaterial(platform::SkinnedMeshRenderer& renderer,
                                                   std::shared_ptr<Material> endMat, float duration,
                                                   MaterialCallback valueChangedCallback, Curve curve,
                                                   MaterialCallback finishedCallback) {
    return BlendMaterialRoutine(Ref<platform::SkinnedMeshRenderer>(renderer), std::move(endMat), duration,
                                std::move(valueChangedCallback), std::move(curve), std::move(finishedCallback));
}

}  // namespace TBGameplay
