// Plays named states of the engine animator beside it on a UI object and
// calls the requester back once the state's clip has ended. It also follows
// which registered state the animator is in, so states the animator enters
// through its own transitions count too, and it can move the object relative
// to where it stood when a state was requested.
//
// A state registered here that the animator does not have finishes at once:
// its callback runs inside the request instead of never.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/behaviours/BaseBehaviour.h"
#include "platform/render/Animator.h"
#include "platform/objects/Cloneable.h"
#include "platform/render/Math.h"
#include "platform/objects/Ref.h"

namespace TBCore::UI {

class UIAnimator : public platform::Cloneable<UIAnimator, Utils::BaseBehaviour> {
public:
    static constexpr const char* kTypeName = "TBCore.UI.UIAnimator";
    static constexpr float FIRST_FRAME_HACK_SECONDS = 0.02f;

    struct UIAnimState {
        std::string animationName;
        // Animated positions are offsets from the position at request time.
        bool isPositionRelative = false;
        // The object starts at its request-time position and blends into the
        // animated position over the clip.
        bool overrideFirstPosition = false;
        // The animator's short-name hash of the name; -1 until first needed.
        int animationNameHash = -1;

        int GetAnimNameHash();
    };

    // Requests the state; onFinished (may be null) runs once, when its clip
    // ends or the animator leaves it. Dropped without a callback when the
    // animator is disabled, when checkIsPlayingFirst finds the state already
    // playing, when the object is inactive or when the name is not registered.
    void PlayAnimation(const std::string& animationName, std::function<void()> onFinished = nullptr,
                       float startTime = 0.0f, bool checkIsPlayingFirst = false, float crossFade = 0.0f,
                       int layer = 0);
    bool HasAnimationStateWithName(const std::string& stateName) const;
    // The first registered state of that exact name, or null. The pointer
    // lasts until the next AddState.
    UIAnimState* GetAnimStateFromAnimationName(const std::string& animationName);
    UIAnimState* GetAnimStateFromAnimationNameHash(int animationNameHash);
    // The target of animation events placed in clips: runs the pending
    // callback, if any, once.
    void AnimationFinished();

    std::vector<UIAnimState>& GetAnimationList() { return m_animStates; }
    // The active state's name, or the empty text.
    std::string GetCurrentAnim() const;
    platform::Animator* GetAnimator() const { return m_animator.Get(); }
    void SetAnimator(platform::Animator* animator) { m_animator.Reset(animator); }
    // Appends a state unless one of that name exists.
    void AddState(const std::string& name);
    // Renames the state at index (ignored out of range) and clears its hash.
    void ChangeAnimaState(int index, const std::string& animationName);
    void SetAnimatorSpeed(float speed);
    // Disables the animator component.
    void StopAnimator();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

    UIAnimator() = default;
    // A copy keeps the set-up, not the requests in flight.
    UIAnimator(const UIAnimator& other);
    static constexpr auto References() { return platform::ReferenceList(&UIAnimator::m_animator); }

    // Set by the template that builds the object.
    std::vector<UIAnimState> m_animStates;
    // Unset: the animator on the same object, taken when the component wakes.
    platform::Ref<platform::Animator> m_animator;
    bool m_useFirstFrameHack = false;
    bool m_continueAnimationOnEnable = true;
    bool m_turnOnAnimatorOnEnable = true;

private:
    void PlayAnimationInternal(size_t state, std::function<void()> onFinished, float startTime, float crossFade,
                               int layer);
    void MakeActive(size_t state);
    // The active state has ended when its clip has no length, the animator
    // has left it, or one play of it is complete.
    bool HasActiveStateEnded(const platform::AnimatorStateInfo& current);
    void CallFinished();
    int ActiveHash();
    std::optional<size_t> IndexOfName(const std::string& animationName) const;
    std::optional<size_t> IndexOfHash(int animationNameHash);

    platform::Vector3 m_startPosition;
    bool m_animStarted = false;
    std::function<void()> m_animFinishedCallback;
    std::optional<size_t> m_activeUIAnimState;
    std::optional<size_t> m_incomingUIAnimState;
    bool m_activeAnimHasFinished = true;
    float m_currentClipTime = 0.0f;
    bool m_isOverrideFirstPosition = false;
    bool m_isRelativePosition = false;
    int m_layer = 0;
};

}  // namespace TBCore::UI
