/*
 * Plays the states of a controller on each layer and, once per frame, moves every enabled animator
 * on. Update takes the layers in turn: it applies a queued request, advances the playheads, fires
 * the clip events they pass, then takes a transition or finishes a blend; last it writes the
 * sampled position to the transform. Play and CrossFade only queue, so they show at a later update
 * of the layer. Event callbacks may call back into the animator, so Rebind raises a generation
 * number, and code that has just run events compares it before touching the layers again.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <libdeflate.h>

#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/frame/Guarded.h"
#include "platform/frame/Log.h"
#include "platform/objects/Ref.h"
#include "platform/frame/Time.h"

namespace platform {

namespace {

// A state shorter than this has ended as soon as it has been played at all.
constexpr float kMinLength = 1e-6f;
// More passes than this in one advance are dropped: one huge frame must not
// call an event thousands of times.
constexpr int kMaxPassesPerAdvance = 100;

// The step walks the list of enabled animators as it was when the step
// began: an event may enable, disable or destroy animators, so the first
// change to the list during a step copies it first and the step goes on
// through the copy. Kept between frames for its room (the step never runs
// inside itself).
struct AnimatorStep {
    // Set only while the loop runs; changes to the list at other times need no copy.
    bool running = false;
    bool copied = false;
    std::vector<Ref<Animator>> copy;
};

AnimatorStep& Step() {
    static AnimatorStep step;
    return step;
}

std::vector<Ref<Animator>>& EnabledAnimators() {
    static std::vector<Ref<Animator>> animators;
    return animators;
}

// The list, about to change.
std::vector<Ref<Animator>>& ChangeEnabledAnimators() {
    std::vector<Ref<Animator>>& animators = EnabledAnimators();
    AnimatorStep& step = Step();
    // Only the first change in a step copies. By a second change the step is already reading the
    // copy, and copying again would shift the entries under its index.
    if (step.running && !step.copied) {
        step.copy = animators;
        step.copied = true;
    }
    return animators;
}

void StepEnabledAnimators() {
    AnimatorStep& step = Step();
    const std::vector<Ref<Animator>>& enabled = EnabledAnimators();
    step.running = true;
    step.copied = false;
    // The list is chosen again on each pass, because the update before may have caused the copy.
    // The index carries over, since the copy has the same entries in the same order.
    for (size_t i = 0;; ++i) {
        const std::vector<Ref<Animator>>& animators = step.copied ? step.copy : enabled;
        if (i >= animators.size()) break;
        Animator* animator = animators[i].Get();
        // Active and enabled covers a pending destroy.
        if (animator == nullptr || !animator->IsActiveAndEnabled()) continue;
        animator->Update(animator->GetUnscaledTime() ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    step.running = false;
    // Clearing drops the references but keeps the vector's room for the next step.
    step.copy.clear();
}

void InstallAnimationStep() {
    // The static makes the registration happen once, however many animators are enabled; a second
    // hook would advance each of them twice per frame.
    static const int hook = Engine::AddPhaseHook(Phase::AfterRoutines, &StepEnabledAnimators);
    (void)hook;
}

// How many of the points p, p + 1, p + 2 ... (only p when not looping) lie
// at or before t; with strict, before t only.
double PassesUpTo(float t, float point, bool loop, bool strict) {
    const bool reached = strict ? t > point : t >= point;
    if (!reached) return 0.0;
    if (!loop) return 1.0;
    // Worked through for point 0.25, looping: t = 2.25 gives laps = 2, so floor + 1 = 3 passes
    // (0.25, 1.25, 2.25), and strict gives ceil = 2, leaving out the one exactly at t.
    const double laps = static_cast<double>(t) - static_cast<double>(point);
    return strict ? std::ceil(laps) : std::floor(laps) + 1.0;
}

// The passes made moving from one time to another, at most kMaxPassesPerAdvance.
int PassesBetween(float from, float to, float point, bool loop, bool fromIncluded) {
    // The start is left out because the advance that reached it has counted it already; a fresh
    // playhead includes it. From 0 to 0.1 an event at 0 counts 1 - 0 = 1 when fresh and 1 - 1 = 0
    // otherwise.
    const double passes = PassesUpTo(to, point, loop, false) - PassesUpTo(from, point, loop, fromIncluded);
    // Clamped while still a double, as a count too large for an int must not reach the cast.
    return static_cast<int>(std::clamp(passes, 0.0, static_cast<double>(kMaxPassesPerAdvance)));
}

// If and IfNot ignore the threshold. Equals is exact, which suits whole numbers and flags better
// than computed floats.
bool Compare(AnimatorConditionMode mode, float value, float threshold) {
    switch (mode) {
        case AnimatorConditionMode::Greater: return value > threshold;
        case AnimatorConditionMode::Less: return value < threshold;
        case AnimatorConditionMode::Equals: return value == threshold;
        case AnimatorConditionMode::NotEqual: return value != threshold;
        case AnimatorConditionMode::If: return value != 0.0f;
        case AnimatorConditionMode::IfNot: return value == 0.0f;
    }
    return false;
}

}  // namespace

// ---- clips and controllers ----

Vector3 AnimationClip::SamplePosition(float clipTime) const {
    if (positionKeys.empty()) return {};
    if (clipTime <= positionKeys.front().time) return positionKeys.front().position;
    for (size_t i = 1; i < positionKeys.size(); ++i) {
        const PositionKey& before = positionKeys[i - 1];
        const PositionKey& after = positionKeys[i];
        // Keys must be in time order: the first key at or past clipTime closes the segment. With
        // keys at 0, 1 and 3, a clipTime of 2 skips the first segment and gives t = (2 - 1) / 2 =
        // 0.5.
        if (clipTime > after.time) continue;
        const float span = after.time - before.time;
        const float t = span > 0.0f ? (clipTime - before.time) / span : 1.0f;
        return Vector3::Lerp(before.position, after.position, t);
    }
    return positionKeys.back().position;
}

// Returns the stored transition itself, so the caller can go on to set its conditions and the
// other fields not given here.
AnimatorStateTransition& AnimatorState::AddTransition(std::string destination, float exitTime, float duration) {
    AnimatorStateTransition& transition = transitions.emplace_back();
    transition.destination = std::move(destination);
    transition.exitTime = exitTime;
    transition.duration = duration;
    return transition;
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string name) {
    AnimatorControllerLayer& layer = layers.emplace_back();
    layer.name = std::move(name);
    return layer;
}

AnimatorState& AnimatorController::AddState(std::string name, float clipLength, bool loop, int layer) {
    AnimationClip clip;
    // Copied here, because the name is moved into the state further down.
    clip.name = name;
    clip.length = clipLength;
    clip.loop = loop;
    return AddState(std::move(name), std::move(clip), layer);
}

AnimatorState& AnimatorController::AddState(std::string name, AnimationClip clip, int layer) {
    const int index = std::max(layer, 0);
    // Creates the layers up to the one asked for. Layer 2 on an empty controller makes the base
    // layer, "Layer 1" and "Layer 2"; a negative layer means the base layer.
    while (static_cast<int>(layers.size()) <= index) {
        AddLayer(layers.empty() ? BASE_LAYER : "Layer " + std::to_string(layers.size()));
    }
    AnimatorState& state = layers[static_cast<size_t>(index)].states.emplace_back();
    state.name = std::move(name);
    // Shared and const, so a running event loop can keep the clip alive after the controller has
    // gone.
    state.motion = std::make_shared<const AnimationClip>(std::move(clip));
    return state;
}

AnimatorControllerParameter& AnimatorController::AddParameter(std::string name,
                                                             AnimatorControllerParameterType type) {
    AnimatorControllerParameter& parameter = parameters.emplace_back();
    parameter.name = std::move(name);
    parameter.type = type;
    return parameter;
}

// Accepts the plain state name as well as the "Layer.State" form, as FindState does.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int hash = Animator::StringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

// ---- the animator: set-up and queries ----

int Animator::StringToHash(std::string_view name) {
    // CRC-32 of the bytes, so upper and lower case differ. As an int many hashes are negative, so
    // the sign cannot be used to mark a missing state.
    return static_cast<int>(libdeflate_crc32(0, name.data(), name.size()));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    // Playheads, queued requests and parameter values belong to the old controller and index into
    // it, so all of them are rebuilt.
    Rebind();
}

int Animator::GetLayerCount() const { return m_controller ? static_cast<int>(m_controller->layers.size()) : 0; }

int Animator::GetLayerIndex(std::string_view name) const {
    for (int i = 0; i < GetLayerCount(); ++i) {
        if (m_controller->layers[static_cast<size_t>(i)].name == name) return i;
    }
    return -1;
}

bool Animator::HasState(int layer, int stateHash) const {
    // A negative layer asks about all layers.
    if (layer >= 0) return FindState(layer, stateHash).has_value();
    for (int i = 0; i < GetLayerCount(); ++i) {
        if (FindState(i, stateHash)) return true;
    }
    return false;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) return {};
    return InfoFor(layer, m_layers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    // This test covers both the layer's range and the presence of `next`, which the line below
    // dereferences.
    if (!IsInTransition(layer)) return {};
    return InfoFor(layer, *m_layers[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(m_layers.size()) &&
           m_layers[static_cast<size_t>(layer)].next.has_value();
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) return {};
    const LayerState& layerState = m_layers[static_cast<size_t>(layer)];
    const AnimatorState* state = StateAt(layer, layerState.current.state);
    if (state == nullptr || state->motion == nullptr) return {};
    // The current clip fades out as the blend goes on: 0.05 s into a 0.2 s blend its weight is 1 -
    // 0.25 = 0.75.
    const float weight = layerState.next && layerState.blendSeconds > 0.0f
                             ? 1.0f - Mathf::Clamp01(layerState.blendElapsed / layerState.blendSeconds)
                             : 1.0f;
    return {{state->motion->name, state->motion->length, weight}};
}

std::optional<float> Animator::GetCurrentClipLength(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) return std::nullopt;
    const AnimatorState* state = StateAt(layer, m_layers[static_cast<size_t>(layer)].current.state);
    // A state without a clip has no length here, although LengthOf counts it as 1 for playing.
    if (state == nullptr || state->motion == nullptr) return std::nullopt;
    return state->motion->length;
}

// ---- requests ----

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    const std::optional<int> target = ResolveLayer(layer, stateHash, "Play");
    if (!target) return;
    // ResolveLayer has just found the state on this layer, so the result can be dereferenced. The
    // blend of 0 makes ApplyPending switch at once.
    QueueRequest(*target, {*FindState(*target, stateHash), normalizedTime, 0.0f});
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    const int stateHash = StringToHash(stateName);
    const std::optional<int> target = ResolveLayer(layer, stateHash, "CrossFade");
    if (!target) return;
    const LayerState& layerState = m_layers[static_cast<size_t>(*target)];
    const float duration = std::isfinite(normalizedTransitionDuration) ? normalizedTransitionDuration : 0.0f;
    // The duration is a fraction of the current state's length: 0.25 while in a 2 s state blends
    // for 0.5 s. A duration that is not finite or is negative becomes a plain cut.
    const float blendSeconds = std::max(duration, 0.0f) * LengthOf(*target, layerState.current.state);
    QueueRequest(*target, {*FindState(*target, stateHash), normalizedTimeOffset, blendSeconds});
}

// Each layer has one slot, so of several requests made before its next update only the last takes
// effect.
void Animator::QueueRequest(int layer, Request request) { m_layers[static_cast<size_t>(layer)].pending = request; }

// ---- parameters ----

void Animator::SetFloat(std::string_view name, float value) {
    // FindParameter logs and returns null for an unknown name or another type, so a failed set
    // changes nothing and a failed get gives zero or false.
    if (Parameter* parameter = FindParameter(name, AnimatorControllerParameterType::Float, "SetFloat")) {
        parameter->floatValue = value;
    }
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* parameter = FindParameter(name, AnimatorControllerParameterType::Float, "GetFloat");
    return parameter != nullptr ? parameter->floatValue : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Parameter* parameter = FindParameter(name, AnimatorControllerParameterType::Int, "SetInteger")) {
        parameter->intValue = value;
    }
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* parameter = FindParameter(name, AnimatorControllerParameterType::Int, "GetInteger");
    return parameter != nullptr ? parameter->intValue : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* parameter = FindParameter(name, AnimatorControllerParameterType::Bool, "SetBool")) {
        parameter->boolValue = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* parameter = FindParameter(name, AnimatorControllerParameterType::Bool, "GetBool");
    return parameter != nullptr && parameter->boolValue;
}

void Animator::SetTrigger(std::string_view name) {
    if (Parameter* parameter = FindParameter(name, AnimatorControllerParameterType::Trigger, "SetTrigger")) {
        // A trigger stays set until a transition that tests it is taken, ResetTrigger is called or
        // the animator is rebound.
        parameter->boolValue = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* parameter = FindParameter(name, AnimatorControllerParameterType::Trigger, "ResetTrigger")) {
        parameter->boolValue = false;
    }
}

void Animator::SetSpeed(float speed) {
    // A negative speed is accepted and reads back as set, but Update treats it as 0.
    if (!std::isfinite(speed)) {
        Log::Warning("Animator '" + GetName() + "': speed " + std::to_string(speed) + " refused");
        return;
    }
    m_speed = speed;
}

// ---- stepping ----

void Animator::Update(float deltaTime) {
    // An event callback that calls Update would otherwise advance layers that are in the middle of
    // being advanced.
    if (m_updating) {
        Log::Warning("Animator '" + GetName() + "': Update from inside its own update ignored");
        return;
    }
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    // Never negative: playheads only move forward, which the counting of passes between two times
    // depends on.
    const float scaled = deltaTime * std::max(m_speed, 0.0f);
    // An event may rebind the animator; what this update had is then gone.
    const uint64_t generation = m_generation;
    m_updating = true;
    for (int layer = 0; layer < static_cast<int>(m_layers.size()) && m_generation == generation; ++layer) {
        // Comes before the advance, so a request that an event on layer 0 makes for layer 1 is
        // applied in this same update, while one for layer 0 waits for the next.
        ApplyPending(layer);
        Advance(layer, scaled);
    }
    m_updating = false;
    // After a rebind the playheads stand at their start without having been advanced, so the
    // position is left for the next update.
    if (m_generation == generation) ApplyPosition();
}

void Animator::Rebind() {
    // Tells an Update or event loop further up the stack that its references into m_layers are no
    // longer good.
    ++m_generation;
    m_layers.clear();
    m_parameters.clear();
    m_posesPosition = false;
    if (!m_controller) return;
    for (int layer = 0; layer < GetLayerCount(); ++layer) {
        const AnimatorControllerLayer& definition = m_controller->layers[static_cast<size_t>(layer)];
        LayerState& layerState = m_layers.emplace_back();
        for (const AnimatorState& state : definition.states) {
            // One pair per state in the controller's order, because InfoFor indexes them by state
            // number.
            layerState.stateHashes.emplace_back(StringToHash(state.name),
                                                StringToHash(definition.name + "." + state.name));
            // One clip with position keys is enough to turn ApplyPosition on; without any, the
            // animator never writes to the transform.
            if (state.motion != nullptr && !state.motion->positionKeys.empty()) m_posesPosition = true;
        }
        // A layer without states keeps its default playhead, which must not be given state 0.
        if (definition.states.empty()) continue;
        const std::optional<int> named = definition.defaultState.empty()
                                             ? std::nullopt
                                             : FindState(layer, StringToHash(definition.defaultState));
        // A default state that is not named or not found falls back to the first one. Being fresh
        // lets events at time 0 fire in the first update.
        layerState.current = {named.value_or(0), 0.0f, true};
    }
    for (const AnimatorControllerParameter& definition : m_controller->parameters) {
        Parameter parameter{definition.type};
        parameter.floatValue = definition.defaultFloat;
        parameter.intValue = definition.defaultInt;
        // A trigger starts unset whatever its definition says, so no transition fires on binding.
        parameter.boolValue = definition.type != AnimatorControllerParameterType::Trigger && definition.defaultBool;
        m_parameters.emplace_back(definition.name, parameter);
    }
}

void Animator::OnEnable() {
    InstallAnimationStep();
    // Enabling starts over: states return to their defaults and parameters lose the values set
    // before.
    Rebind();
    std::vector<Ref<Animator>>& animators = ChangeEnabledAnimators();
    // Removing this animator first keeps it from being listed, and so updated, twice; entries
    // whose animator is gone are swept out too.
    std::erase_if(animators, [this](const Ref<Animator>& animator) { return !animator || animator.Get() == this; });
    // During a step this goes to the live list and not to the copy, so an animator new to the list
    // gets its first update in the next step.
    animators.emplace_back(this);
}

void Animator::OnDisable() {
    std::erase_if(ChangeEnabledAnimators(),
                  [this](const Ref<Animator>& animator) { return !animator || animator.Get() == this; });
}

void Animator::ApplyPending(int layer) {
    LayerState& layerState = m_layers[static_cast<size_t>(layer)];
    if (!layerState.pending) return;
    const Request request = *layerState.pending;
    // Cleared before use, so each request is applied once.
    layerState.pending.reset();
    const bool same = layerState.current.state == request.state && !layerState.next;
    float time = request.normalizedTime;
    // A time that is not finite means no particular time: replaying the state already playing
    // alone goes on from where it is, and another state starts at 0.
    if (!std::isfinite(time)) time = same ? layerState.current.normalizedTime : 0.0f;
    if (request.blendSeconds <= 0.0f) {
        // A plain switch also abandons a blend under way.
        layerState.next.reset();
        layerState.current = {request.state, time, true};
        return;
    }
    // If a blend is already under way, its target is replaced and the blend starts again from the
    // current state.
    Enter(layerState, request.state, time, request.blendSeconds);
}

void Animator::Advance(int layer, float deltaTime) {
    const uint64_t generation = m_generation;
    // Only a rebind changes the layers (and the controller), and it changes
    // the generation: while that holds, the references below stay good.
    LayerState& layerState = m_layers[static_cast<size_t>(layer)];
    if (layerState.current.state < 0) return;
    const AnimatorState* current = StateAt(layer, layerState.current.state);
    // Kept for TakeTransitions, which needs the whole stretch covered by this update to see
    // whether an exit time was passed.
    const float previousTime = layerState.current.normalizedTime;
    if (current != nullptr) AdvancePlayhead(*current, layerState.current, deltaTime);
    // The events just fired may have rebound the animator, and layerState would then refer to a
    // layer that is gone.
    if (m_generation != generation) return;
    if (!layerState.next) {
        // Events only queue requests: the current state is the one advanced.
        if (current != nullptr && !current->transitions.empty()) TakeTransitions(layer, previousTime);
        return;
    }
    if (const AnimatorState* next = StateAt(layer, layerState.next->state)) {
        AdvancePlayhead(*next, *layerState.next, deltaTime);
    }
    if (m_generation != generation || !layerState.next) return;
    // Runs on the animator's scaled time; the speeds of the two states do not change how long the
    // blend lasts.
    layerState.blendElapsed += deltaTime;
    if (layerState.blendElapsed >= layerState.blendSeconds) {
        // The target keeps the time it reached during the blend, so it carries on rather than
        // starting again.
        layerState.current = *layerState.next;
        layerState.next.reset();
    }
}

void Animator::AdvancePlayhead(const AnimatorState& state, Playhead& playhead, float deltaTime) {
    const float length = LengthOf(state);
    const float from = playhead.normalizedTime;
    const bool fresh = playhead.fresh;
    if (length < kMinLength) {
        // Too short to divide by, so it counts as played once: exit times up to 1 are reached at
        // the first update.
        playhead.normalizedTime = std::max(from, 1.0f);
    } else {
        const float stateSpeed = std::isfinite(state.speed) ? std::max(state.speed, 0.0f) : 0.0f;
        // Normalized time counts plays, so 2.25 is a quarter into the third. A step of 0.1 at
        // state speed 2 in a 4 s clip adds 0.1 * 2 / 4 = 0.05.
        playhead.normalizedTime = from + deltaTime * stateSpeed / length;
    }
    // Cleared before the events run; the old value goes to FireEvents, where it decides whether
    // the starting point counts.
    playhead.fresh = false;
    if (state.motion == nullptr || state.motion->events.empty()) return;
    // Copied: an event may change the playhead's layer.
    const Playhead reached = playhead;
    FireEvents(state, reached, from, fresh);
}

void Animator::FireEvents(const AnimatorState& state, const Playhead& playhead, float from, bool fresh) {
    // Held: the events belong to this clip even if a callback changes the controller.
    const std::shared_ptr<const AnimationClip> clip = state.motion;
    const float length = std::max(clip->length, kMinLength);
    const uint64_t generation = m_generation;
    for (const AnimationEvent& event : clip->events) {
        // Event times are in the clip's own units, playheads in plays: an event at 0.5 in a clip
        // of length 2 lies at 0.25.
        const float point = event.time / length;
        // All passes of one event run before those of the next, so over several loops the calls
        // are grouped by event and not sorted by time.
        const int passes = PassesBetween(from, playhead.normalizedTime, point, clip->loop, fresh);
        for (int i = 0; i < passes && event.function; ++i) {
            // Tested before each call, because the one before may have destroyed the object or
            // rebound the animator.
            if (IsDestroyPending() || m_generation != generation) return;
            RunGuarded([&] { event.function(GetGameObject()); }, [this](std::optional<std::string_view> reason) {
                LogFailureReason("Animator '" + GetName() + "': animation event threw", reason);
            });
        }
    }
}

void Animator::TakeTransitions(int layer, float previousTime) {
    LayerState& layerState = m_layers[static_cast<size_t>(layer)];
    const AnimatorState* state = StateAt(layer, layerState.current.state);
    if (state == nullptr) return;
    const float now = layerState.current.normalizedTime;
    // Order is priority: the first transition that passes every test is taken and the rest wait
    // for a later update.
    for (const AnimatorStateTransition& transition : state->transitions) {
        // Below 1 the exit point comes round on every play of the clip.
        const bool eachPlay = transition.exitTime < 1.0f;
        // An exit time is a point to be crossed, not a threshold. With exitTime 0.75, moving from
        // 1.7 to 1.8 crosses 1.75 and lets the conditions be tested; if they fail then, the next
        // chance is at 2.75. From 1 up there is a single crossing.
        if (transition.hasExitTime && PassesBetween(previousTime, now, transition.exitTime, eachPlay, false) == 0) {
            continue;
        }
        if (!ConditionsHold(transition)) continue;
        const std::optional<int> destination = FindState(layer, StringToHash(transition.destination));
        if (!destination) {
            Log::Warning("Animator '" + GetName() + "': transition to unknown state '" + transition.destination +
                         "' ignored");
            continue;
        }
        // Done only once the destination is known, so a transition that is skipped leaves its
        // triggers set.
        ConsumeTriggers(transition);
        // As in CrossFade, the duration is a fraction of the length of the state being left.
        const float blendSeconds = std::max(transition.duration, 0.0f) * LengthOf(layer, layerState.current.state);
        if (blendSeconds <= 0.0f) {
            layerState.current = {*destination, 0.0f, true};
        } else {
            Enter(layerState, *destination, 0.0f, blendSeconds);
        }
        return;
    }
}

bool Animator::ConditionsHold(const AnimatorStateTransition& transition) const {
    for (const AnimatorCondition& condition : transition.conditions) {
        const auto found = std::find_if(m_parameters.begin(), m_parameters.end(),
                                        [&](const auto& entry) { return entry.first == condition.parameter; });
        // A condition on an unknown parameter blocks its transition. With no conditions at all the
        // loop is skipped and the transition is free to go.
        if (found == m_parameters.end()) return false;
        const Parameter& parameter = found->second;
        float value = 0.0f;
        switch (parameter.type) {
            case AnimatorControllerParameterType::Float: value = parameter.floatValue; break;
            // Thresholds are floats, so whole numbers beyond 2^24 may no longer compare exactly.
            case AnimatorControllerParameterType::Int: value = static_cast<float>(parameter.intValue); break;
            case AnimatorControllerParameterType::Bool:
            case AnimatorControllerParameterType::Trigger: value = parameter.boolValue ? 1.0f : 0.0f; break;
        }
        if (!Compare(condition.mode, value, condition.threshold)) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorStateTransition& transition) {
    for (const AnimatorCondition& condition : transition.conditions) {
        for (auto& [name, parameter] : m_parameters) {
            // The type is checked because a Bool uses the same field and must keep its value after
            // the transition.
            if (name == condition.parameter && parameter.type == AnimatorControllerParameterType::Trigger) {
                parameter.boolValue = false;
            }
        }
    }
}

void Animator::Enter(LayerState& layerState, int state, float normalizedTime, float blendSeconds) {
    // Only the target is set: the current state keeps playing, and firing events, until Advance
    // ends the blend.
    layerState.next = Playhead{state, normalizedTime, true};
    layerState.blendElapsed = 0.0f;
    layerState.blendSeconds = blendSeconds;
}

void Animator::ApplyPosition() {
    if (!m_posesPosition) return;
    // Layers write in order, so the last one with a position to give decides where the object ends
    // up.
    for (int layer = 0; layer < static_cast<int>(m_layers.size()); ++layer) {
        const LayerState& layerState = m_layers[static_cast<size_t>(layer)];
        const auto sample = [&](const Playhead& playhead) -> std::optional<Vector3> {
            const AnimatorState* state = StateAt(layer, playhead.state);
            if (state == nullptr || state->motion == nullptr || state->motion->positionKeys.empty()) {
                return std::nullopt;
            }
            const AnimationClip& clip = *state->motion;
            // A looping clip uses the fraction of the current play, 2.25 giving 0.25, and another
            // holds its end after 1.
            const float played = clip.loop ? playhead.normalizedTime - std::floor(playhead.normalizedTime)
                                           : std::min(playhead.normalizedTime, 1.0f);
            return clip.SamplePosition(played * clip.length);
        };
        std::optional<Vector3> position = sample(layerState.current);
        if (layerState.next) {
            if (const std::optional<Vector3> target = sample(*layerState.next)) {
                // If the state being left has no position keys, the blend starts from where the
                // object stands.
                const Vector3 start = position.value_or(GetTransform().GetLocalPosition());
                // Stays below 1 because Advance ends a blend as soon as its time is used up: 0.1 s
                // of 0.4 s gives 0.25.
                const float weight = layerState.blendSeconds > 0.0f ? layerState.blendElapsed / layerState.blendSeconds
                                                                    : 1.0f;
                position = Vector3::Lerp(start, *target, weight);
            }
        }
        if (position) GetTransform().SetLocalPosition(*position);
    }
}

// ---- look-ups ----

const AnimatorState* Animator::StateAt(int layer, int state) const {
    // Negative states are let in and answered with null, so callers can pass the playhead of an
    // empty layer.
    if (!m_controller || layer < 0 || layer >= GetLayerCount() || state < 0) return nullptr;
    const AnimatorControllerLayer& definition = m_controller->layers[static_cast<size_t>(layer)];
    if (state >= static_cast<int>(definition.states.size())) return nullptr;
    return &definition.states[static_cast<size_t>(state)];
}

std::optional<int> Animator::FindState(int layer, int stateHash) const {
    if (!m_controller || layer < 0 || layer >= GetLayerCount()) return std::nullopt;
    const AnimatorControllerLayer& definition = m_controller->layers[static_cast<size_t>(layer)];
    for (size_t i = 0; i < definition.states.size(); ++i) {
        const std::string& name = definition.states[i].name;
        // Both forms of the name are hashed at each call, and the first match in controller order
        // wins.
        if (StringToHash(name) == stateHash || StringToHash(definition.name + "." + name) == stateHash) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::optional<int> Animator::ResolveLayer(int layer, int stateHash, std::string_view what) const {
    // Checked against m_layers and not the controller, because callers use the result as an index
    // into m_layers.
    if (layer >= static_cast<int>(m_layers.size())) {
        Log::Warning("Animator '" + GetName() + "': " + std::string(what) + " on unknown layer " +
                     std::to_string(layer) + " ignored");
        return std::nullopt;
    }
    if (layer >= 0) {
        if (FindState(layer, stateHash)) return layer;
    } else {
        // A negative layer picks the lowest layer that has the state.
        for (int i = 0; i < static_cast<int>(m_layers.size()); ++i) {
            if (FindState(i, stateHash)) return i;
        }
    }
    Log::Warning("Animator '" + GetName() + "': " + std::string(what) + " of a state it does not have ignored");
    return std::nullopt;
}

AnimatorStateInfo Animator::InfoFor(int layer, const Playhead& playhead) const {
    const AnimatorState* state = StateAt(layer, playhead.state);
    if (state == nullptr) return {};
    AnimatorStateInfo info;
    // The controller is const: the hashes worked out when it was bound hold.
    const auto [shortNameHash, fullPathHash] =
        m_layers[static_cast<size_t>(layer)].stateHashes[static_cast<size_t>(playhead.state)];
    info.shortNameHash = shortNameHash;
    info.fullPathHash = fullPathHash;
    info.normalizedTime = playhead.normalizedTime;
    info.length = LengthOf(layer, playhead.state);
    info.loop = state->motion != nullptr && state->motion->loop;
    info.speed = state->speed;
    return info;
}

float Animator::LengthOf(int layer, int state) const {
    const AnimatorState* found = StateAt(layer, state);
    return found != nullptr ? LengthOf(*found) : 0.0f;
}

float Animator::LengthOf(const AnimatorState& state) {
    // A state without a clip plays as if it were 1 long, so its exit times and blends still work.
    if (state.motion == nullptr) return 1.0f;
    // A length that is not finite becomes 0, which AdvancePlayhead treats as already ended.
    return std::isfinite(state.motion->length) ? std::max(state.motion->length, 0.0f) : 0.0f;
}

Animator::Parameter* Animator::FindParameter(std::string_view name, AnimatorControllerParameterType type,
                                             const char* what) {
    // Shares the const search; dropping const is allowed because this overload is called on a
    // non-const animator.
    return const_cast<Parameter*>(std::as_const(*this).FindParameter(name, type, what));
}

const Animator::Parameter* Animator::FindParameter(std::string_view name, AnimatorControllerParameterType type,
                                                   const char* what) const {
    for (const auto& [parameterName, parameter] : m_parameters) {
        if (parameterName != name) continue;
        if (parameter.type == type) return &parameter;
        // The first parameter of that name decides: if its type is wrong, the search ends in the
        // warning.
        break;
    }
    Log::Warning("Animator '" + GetName() + "': " + what + " of parameter '" + std::string(name) +
                 "' that it does not have, or of another kind");
    return nullptr;
}

}  // namespace platform
