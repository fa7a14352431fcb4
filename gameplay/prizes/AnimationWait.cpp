/*
 * Starts an animation and a real-time time-out that race for one callback. Both hold the same
 * shared function, and whichever comes first empties it, so the other finds nothing to call. The
 * time-out is started only if the callback is still pending and the owner is active.
 */
#include "gameplay/prizes/AnimationWait.h"

#include <memory>
#include <utility>

#include "core/ui/UIAnimator.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"

namespace TBGameplay {

namespace {

// finished is taken by value so that it lives in the coroutine's frame through the wait.
platform::Routine CallAfterTimeOut(float seconds, std::function<void()> finished) {
    co_await platform::WaitForSecondsRealtime{seconds};
    finished();
}

}  // namespace

bool AnimationWait::CanPlay(const TBCore::UI::UIAnimator* animator, const std::string& state) {
    if (animator == nullptr || !animator->IsEnabled() || !animator->GetGameObject().activeInHierarchy()) return false;
    const platform::Animator* engineAnimator = animator->GetAnimator();
    return engineAnimator != nullptr && engineAnimator->IsEnabled() && animator->HasAnimationStateWithName(state);
}

void AnimationWait::Play(TBCore::UI::UIAnimator* animator, const std::string& state, platform::Component& owner,
                         std::function<void()> finished) {
    auto pending = std::make_shared<std::function<void()>>(std::move(finished));
    auto once = [pending] {
        if (!*pending) return;
        // Emptied before the call, so a callback that leads back here finds nothing pending and
        // cannot run twice.
        auto callback = std::move(*pending);
        *pending = nullptr;
        callback();
    };
    if (!CanPlay(animator, state)) {
        once();
        return;
    }
    animator->PlayAnimation(state, once);
    if (*pending && owner.GetGameObject().activeInHierarchy()) owner.StartRoutine(CallAfterTimeOut(TIME_OUT, once));
}

}  // namespace TBGameplay
