/*
 * Requests animator states by name and learns how they went by polling the animator each frame.
 * PlayAnimation filters a request, and PlayAnimationInternal stores it as the incoming state
 * together with its callback before it starts the animator. Update makes the incoming state active
 * once the animator reports its hash, and in later frames looks for its end and runs the callback.
 * LateUpdate then shifts the posed object by the start position stored with the request. Incoming
 * and active states are indexes into m_animStates, so they survive the reallocation that AddState
 * can cause, but would point at the wrong entry if the list were reordered.
 */
#include "core/ui/UIAnimator.h"

#include <limits>
#include <utility>

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Log.h"

namespace TBCore::UI {

// Works out the hash on first use and caches it, with -1 meaning not known yet. Code that changes
// animationName has to put -1 back, as ChangeAnimaState does, or the old name's hash stays in use.
int UIAnimator::UIAnimState::GetAnimNameHash() {
    if (animationNameHash == -1) animationNameHash = platform::Animator::StringToHash(animationName);
    return animationNameHash;
}

// ---- requests ----

void UIAnimator::PlayAnimation(const std::string& animationName, std::function<void()> onFinished, float startTime,
                               bool checkIsPlayingFirst, float crossFade, int layer) {
    platform::Animator* animator = m_animator.Get();
    if (animator == nullptr || !animator->IsEnabled()) return;
    // Asks the animator rather than m_activeUIAnimState, which lags behind until the next Update.
    if (checkIsPlayingFirst && animator->GetCurrentAnimatorStateInfo(layer).IsName(animationName)) return;
    const platform::GameObject& object = GetGameObject();
    if (!object.activeSelf() || !object.activeInHierarchy()) return;
    const std::optional<size_t> state = IndexOfName(animationName);
    if (!state) return;
    PlayAnimationInternal(*state, std::move(onFinished), startTime, crossFade, layer);
}

void UIAnimator::PlayAnimationInternal(size_t state, std::function<void()> onFinished, float startTime,
                                       float crossFade, int layer) {
    UIAnimState& requested = m_animStates[state];
    // Replaces a callback that is still waiting; the earlier requester is not called.
    m_animFinishedCallback = std::move(onFinished);
    m_incomingUIAnimState = state;
    // Taken before the animator is started, so it is the position the object had ahead of the new
    // clip.
    m_startPosition = GetTransform().GetLocalPosition();
    m_isOverrideFirstPosition = requested.overrideFirstPosition;
    m_isRelativePosition = requested.isPositionRelative;
    m_layer = layer;
    // Until Update sees the requested state, LateUpdate uses a blend time of 0, which holds an
    // overriding state at m_startPosition.
    m_animStarted = false;
    m_currentClipTime = 0.0f;

    platform::Animator& animator = *m_animator;
    // The animator would never report a state it does not have, so the
    // request would wait for ever: it is finished here instead.
    if (!animator.HasState(crossFade > 0.0f ? -1 : layer, requested.GetAnimNameHash())) {
        platform::Log::Warning(std::string(kTypeName) + " on '" + GetName() + "': the animator has no state '" +
                               requested.animationName + "'; the request finishes at once");
        // Reset before the callback runs, because the callback may request another state and a
        // later reset would wipe that request.
        m_incomingUIAnimState.reset();
        CallFinished();
        return;
    }
    if (crossFade > 0.0f) {
        animator.CrossFade(requested.animationName, crossFade);
    } else {
        // startTime counts on this path alone; a cross-fade ignores it.
        animator.Play(requested.animationName, layer, startTime);
    }
}

// Does not touch m_activeAnimHasFinished. When Update later finds the end of the same clip, the
// callback has already been taken out, so it does not run twice.
void UIAnimator::AnimationFinished() { CallFinished(); }

// ---- look-ups and editor-side upkeep ----

bool UIAnimator::HasAnimationStateWithName(const std::string& stateName) const {
    return IndexOfName(stateName).has_value();
}

UIAnimator::UIAnimState* UIAnimator::GetAnimStateFromAnimationName(const std::string& animationName) {
    const std::optional<size_t> index = IndexOfName(animationName);
    return index ? &m_animStates[*index] : nullptr;
}

UIAnimator::UIAnimState* UIAnimator::GetAnimStateFromAnimationNameHash(int animationNameHash) {
    const std::optional<size_t> index = IndexOfHash(animationNameHash);
    return index ? &m_animStates[*index] : nullptr;
}

std::string UIAnimator::GetCurrentAnim() const {
    return m_activeUIAnimState ? m_animStates[*m_activeUIAnimState].animationName : std::string();
}

void UIAnimator::AddState(const std::string& name) {
    if (HasAnimationStateWithName(name)) return;
    m_animStates.push_back({name});
}

void UIAnimator::ChangeAnimaState(int index, const std::string& animationName) {
    if (index < 0 || static_cast<size_t>(index) >= m_animStates.size()) return;
    UIAnimState& state = m_animStates[static_cast<size_t>(index)];
    state.animationName = animationName;
    state.animationNameHash = -1;
}

void UIAnimator::SetAnimatorSpeed(float speed) {
    if (platform::Animator* animator = m_animator.Get()) animator->SetSpeed(speed);
}

void UIAnimator::StopAnimator() {
    if (platform::Animator* animator = m_animator.Get()) animator->SetEnabled(false);
}

// ---- engine callbacks ----

void UIAnimator::Awake() {
    if (!m_animator) m_animator.Reset(GetGameObject().GetComponent<platform::Animator>());
}

void UIAnimator::Start() {
    if (m_useFirstFrameHack && m_animator) m_animator->Update(FIRST_FRAME_HACK_SECONDS);
}

void UIAnimator::OnEnable() {
    platform::Animator* animator = m_animator.Get();
    if (animator == nullptr) return;
    animator->SetEnabled(m_turnOnAnimatorOnEnable);
    // m_currentClipTime is the normalized time from the last Update, so a state interrupted at 0.4
    // resumes 40 percent of the way through its clip.
    if (m_activeUIAnimState && m_continueAnimationOnEnable) {
        animator->Play(m_animStates[*m_activeUIAnimState].animationName, m_layer, m_currentClipTime);
    }
}

void UIAnimator::OnDisable() {
    if (platform::Animator* animator = m_animator.Get()) animator->SetEnabled(false);
}

void UIAnimator::Update() {
    platform::Animator* animator = m_animator.Get();
    if (animator == nullptr) return;
    const platform::AnimatorStateInfo current = animator->GetCurrentAnimatorStateInfo(m_layer);
    m_currentClipTime = current.normalizedTime;

    // While a request is pending, only its arrival is looked for. Testing for an end here would
    // let the old state's end run the new request's callback.
    if (m_incomingUIAnimState) {
        if (current.shortNameHash == m_animStates[*m_incomingUIAnimState].GetAnimNameHash()) {
            MakeActive(*m_incomingUIAnimState);
            m_incomingUIAnimState.reset();
        }
        return;
    }
    // Has to come before the block below: when the animator has moved to another registered state,
    // MakeActive clears the finished flag, and the callback for the state just left would be
    // missed. The flag starts as true, so nothing is reported before a first state is active.
    if (!m_activeAnimHasFinished && HasActiveStateEnded(current)) {
        m_activeAnimHasFinished = true;
        CallFinished();
    }
    // Follows transitions the animator makes by itself. A state that is not registered leaves the
    // last active one in place. With no active state ActiveHash gives -1, so the first registered
    // state seen is adopted.
    if (current.shortNameHash != ActiveHash()) {
        if (const std::optional<size_t> entered = IndexOfHash(current.shortNameHash)) MakeActive(*entered);
    }
}

// Runs after the engine has posed the object for this frame.
void UIAnimator::LateUpdate() {
    platform::Animator* animator = m_animator.Get();
    if (animator == nullptr) return;
    platform::Transform& transform = GetTransform();
    const platform::Vector3 posed = transform.GetLocalPosition();
    if (m_isRelativePosition) {
        // Relies on the animator writing a fresh position each frame; otherwise the start position
        // would be added again and again. A start of x = 100 and an animated x of 20 give 120.
        transform.SetLocalPosition(posed + m_startPosition);
    } else if (m_isOverrideFirstPosition) {
        const float t = m_animStarted ? animator->GetCurrentAnimatorStateInfo(m_layer).normalizedTime : 0.0f;
        // The added offset shrinks from the full distance to nothing. With start x = 100, posed x
        // = 40 and t = 0.25, the offset is 60 * 0.75 = 45 and the object stands at 85.
        transform.SetLocalPosition(posed + platform::Vector3::Lerp(m_startPosition - posed, {}, t));
    }
}

// Members not listed here take their header defaults, so the copy has no active state and no
// callback. A new set-up field must be added to this list by hand.
UIAnimator::UIAnimator(const UIAnimator& other)
    : Cloneable(other),
      m_animStates(other.m_animStates),
      m_animator(other.m_animator),
      m_useFirstFrameHack(other.m_useFirstFrameHack),
      m_continueAnimationOnEnable(other.m_continueAnimationOnEnable),
      m_turnOnAnimatorOnEnable(other.m_turnOnAnimatorOnEnable) {}

// ---- private ----

void UIAnimator::MakeActive(size_t state) {
    // The flags are read from the state again because a state entered by a transition had no
    // request to set them. m_startPosition stays as it was, so such a state moves relative to the
    // position of the last request.
    m_activeUIAnimState = state;
    m_isOverrideFirstPosition = m_animStates[state].overrideFirstPosition;
    m_isRelativePosition = m_animStates[state].isPositionRelative;
    m_activeAnimHasFinished = false;
    m_animStarted = true;
}

bool UIAnimator::HasActiveStateEnded(const platform::AnimatorStateInfo& current) {
    // A clip with no length is tested first and counts as ended whatever its normalized time. When
    // the animator gives no length at all, the two tests below decide.
    const std::optional<float> clipLength = m_animator->GetCurrentClipLength(m_layer);
    if (clipLength && *clipLength <= std::numeric_limits<float>::denorm_min()) return true;
    if (current.shortNameHash != ActiveHash()) return true;
    // Normalized time goes on past 1 for a looping clip, so a loop counts as ended after its first
    // pass.
    return current.normalizedTime >= 1.0f;
}

// Cleared before the call, so a callback that requests a new state keeps its own.
void UIAnimator::CallFinished() {
    std::function<void()> callback = std::exchange(m_animFinishedCallback, nullptr);
    if (callback) callback();
}

int UIAnimator::ActiveHash() {
    return m_activeUIAnimState ? m_animStates[*m_activeUIAnimState].GetAnimNameHash() : -1;
}

// Exact, case-sensitive match; with duplicate names the first entry wins.
std::optional<size_t> UIAnimator::IndexOfName(const std::string& animationName) const {
    for (size_t i = 0; i < m_animStates.size(); ++i) {
        if (m_animStates[i].animationName == animationName) return i;
    }
    return std::nullopt;
}

// Not const, since the search fills in hashes that have not been computed yet.
std::optional<size_t> UIAnimator::IndexOfHash(int animationNameHash) {
    for (size_t i = 0; i < m_animStates.size(); ++i) {
        if (m_animStates[i].GetAnimNameHash() == animationNameHash) return i;
    }
    return std::nullopt;
}

}  // namespace TBCore::UI
