// State machines that play clips on an object: the controller (layers of
// states with their clips, transitions and parameters, shared by every
// animator built from the same template) and the animator that runs one on
// its object. Enabled animators on active objects advance in the animation
// phase of each frame, after the routines, by the scaled frame time; Update
// advances one by hand.
//
// Play and CrossFade take effect when the animator next advances, as in an
// engine that evaluates animation once per frame: until then the current
// state is the old one. Normalised time counts plays of the clip (1.0 is one
// full play) and keeps growing past 1, for looping and one-shot clips alike.
// Enabling the animator (again) starts each layer in its default state with
// the parameters at their defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"

namespace platform {

class GameObject;

// Called with the animator's object when the clip's playback passes time.
struct AnimationEvent {
    float time = 0.0f;
    std::function<void(GameObject&)> function;
};

struct PositionKey {
    float time = 0.0f;
    Vector3 position;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationEvent> events;
    // In time order. With keys, the clip poses the object's local position:
    // linear between keys, held before the first and after the last.
    std::vector<PositionKey> positionKeys;

    Vector3 SamplePosition(float clipTime) const;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorStateTransition {
    std::string destination;
    // Taken when normalised time passes exitTime (each play, below 1) and
    // every condition holds; without exit time, as soon as they hold.
    bool hasExitTime = true;
    float exitTime = 1.0f;
    // Fraction of the source state's length the blend takes; 0 switches at once.
    float duration = 0.0f;
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorState {
    std::string name;
    // None: a state that poses nothing and lasts 1 s.
    std::shared_ptr<const AnimationClip> motion;
    float speed = 1.0f;
    std::vector<AnimatorStateTransition> transitions;

    AnimatorStateTransition& AddTransition(std::string destination, float exitTime = 1.0f, float duration = 0.0f);
};

struct AnimatorControllerLayer {
    std::string name;
    std::vector<AnimatorState> states;
    // Empty: the first state.
    std::string defaultState;
};

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

class AnimatorController {
public:
    static constexpr const char* BASE_LAYER = "Base Layer";

    std::vector<AnimatorControllerLayer> layers;
    std::vector<AnimatorControllerParameter> parameters;

    AnimatorControllerLayer& AddLayer(std::string name);
    // On the layer, made up to it when missing (the first is the base
    // layer). The reference lasts until the next state is added there.
    AnimatorState& AddState(std::string name, float clipLength, bool loop, int layer = 0);
    AnimatorState& AddState(std::string name, AnimationClip clip, int layer = 0);
    AnimatorControllerParameter& AddParameter(std::string name, AnimatorControllerParameterType type);
};

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    bool loop = false;
    float speed = 1.0f;

    // The state's own name, or its layer-qualified one ("Base Layer.Idle").
    bool IsName(std::string_view name) const;
};

struct AnimatorClipInfo {
    std::string clipName;
    float clipLength = 0.0f;
    float weight = 1.0f;
};

class Animator : public Cloneable<Animator> {
public:
    // Play and CrossFade without a time: a state already playing goes on
    // where it is, another starts from the beginning.
    static constexpr float KEEP_TIME = -std::numeric_limits<float>::infinity();

    // The hash used for state names and layer-qualified state names.
    static int StringToHash(std::string_view name);

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& GetController() const { return m_controller; }

    int GetLayerCount() const;
    // -1 for an unknown name.
    int GetLayerIndex(std::string_view name) const;
    // On the layer, or on any layer for -1; by short or layer-qualified hash.
    bool HasState(int layer, int stateHash) const;

    // On the layer, or the first layer holding the state for -1. An unknown
    // state or layer is logged and ignored.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = KEEP_TIME);
    void Play(int stateHash, int layer = -1, float normalizedTime = KEEP_TIME);
    // Blends into the state over a fraction of the current state's length.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = KEEP_TIME);

    // All zero for a layer that does not exist.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being blended into; all zero outside a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // The current state's clip, weighted; empty for a state without one.
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    // That clip's length alone; none where the list above is empty.
    std::optional<float> GetCurrentClipLength(int layer) const;

    // An unknown parameter, or one of another kind, is logged and ignored;
    // reading one answers the kind's zero.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Stays set until a transition uses it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Multiplies the frame time; refused (logged) unless finite. A negative
    // speed holds the animation still.
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed);
    // Whether the frame step advances it by unscaled time, so it plays on
    // while the game is paused (an explanation over a frozen game).
    bool GetUnscaledTime() const { return m_unscaledTime; }
    void SetUnscaledTime(bool unscaled) { m_unscaledTime = unscaled; }

    // Advances by deltaTime seconds (times the speed), whether or not the
    // animator is enabled. Non-finite or negative times count as 0.
    void Update(float deltaTime);
    using Component::Update;
    // Each layer back to its default state, parameters to their defaults.
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playhead {
        int state = -1;
        float normalizedTime = 0.0f;
        // Entered since the last advance: an event at the entry time fires.
        bool fresh = true;
    };
    struct Request {
        int state = -1;
        float normalizedTime = KEEP_TIME;
        // Seconds of blend; 0 plays at once.
        float blendSeconds = 0.0f;
    };
    struct LayerState {
        Playhead current;
        std::optional<Playhead> next;
        float blendElapsed = 0.0f;
        float blendSeconds = 0.0f;
        std::optional<Request> pending;
        // Per state of the layer, its short-name and full-path hashes.
        std::vector<std::pair<int, int>> stateHashes;
    };
    struct Parameter {
        AnimatorControllerParameterType type;
        float floatValue = 0.0f;
        int intValue = 0;
        bool boolValue = false;
    };

    const AnimatorState* StateAt(int layer, int state) const;
    std::optional<int> FindState(int layer, int stateHash) const;
    // The layer to use for a request, or none (logged) when it cannot be met.
    std::optional<int> ResolveLayer(int layer, int stateHash, std::string_view what) const;
    AnimatorStateInfo InfoFor(int layer, const Playhead& playhead) const;
    float LengthOf(int layer, int state) const;
    static float LengthOf(const AnimatorState& state);

    void QueueRequest(int layer, Request request);
    void ApplyPending(int layer);
    void Advance(int layer, float deltaTime);
    void AdvancePlayhead(const AnimatorState& state, Playhead& playhead, float deltaTime);
    // The state's clip has events.
    void FireEvents(const AnimatorState& state, const Playhead& playhead, float from, bool fresh);
    void TakeTransitions(int layer, float previousTime);
    bool ConditionsHold(const AnimatorStateTransition& transition) const;
    void ConsumeTriggers(const AnimatorStateTransition& transition);
    void Enter(LayerState& layerState, int state, float normalizedTime, float blendSeconds);
    void ApplyPosition();

    Parameter* FindParameter(std::string_view name, AnimatorControllerParameterType type, const char* what);
    const Parameter* FindParameter(std::string_view name, AnimatorControllerParameterType type,
                                   const char* what) const;

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<LayerState> m_layers;
    std::vector<std::pair<std::string, Parameter>> m_parameters;
    float m_speed = 1.0f;
    bool m_unscaledTime = false;
    bool m_updating = false;
    // Counts rebinds, so an update notices one made by an event it called.
    uint64_t m_generation = 0;
    // Some state of the bound controller (const once bound) poses the position.
    bool m_posesPosition = false;
};

}  // namespace platform
