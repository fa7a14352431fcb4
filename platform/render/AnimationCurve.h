// Editor curves: keys of (time, value) with in and out tangents, evaluated
// as cubic Hermite segments between neighbouring keys. Outside the keys the
// curve holds the value of the first or last key.
#pragma once

#include <vector>

namespace platform {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per unit of time) arriving at and leaving the key.
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time. A key at the same
    // time as an earlier one replaces it.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line between two keys, flat outside them.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // From valueStart to valueEnd with flat tangents at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 without keys; the key's value with one key.
    float Evaluate(float time) const;

    // Index of the added key, or -1 when a key already sits at that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    void RemoveKey(int index);
    const std::vector<Keyframe>& GetKeys() const { return m_keys; }
    int length() const { return static_cast<int>(m_keys.size()); }

private:
    float EvaluateKeys(float time) const;

    std::vector<Keyframe> m_keys;
    // The last answer: the same time on the same keys gives it again.
    mutable bool m_hasLast = false;
    mutable float m_lastTime = 0.0f;
    mutable float m_lastValue = 0.0f;
};

}  // namespace platform
