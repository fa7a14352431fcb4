/*
 * Stores keys sorted by time with no two at the same time, and evaluates the segment around a
 * given time. The constructor and AddKey find a key's place by binary search, which the evaluation
 * relies on in turn. The last answer is cached, so whatever changes the keys must also clear the
 * cache flag.
 */
#include "platform/render/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/Math.h"

namespace platform {

namespace {

bool EarlierThan(const Keyframe& key, float time) { return key.time < time; }

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    const float span = b.time - a.time;
    // Guards the division below against a segment of no length.
    if (!(span > 0.0f)) return a.value;
    const float t = (time - a.time) / span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Tangents are slopes per unit of time: scaled by the span for the unit segment.
    const float m0 = a.outTangent * span;
    const float m1 = b.inTangent * span;
    // An infinite tangent makes a step, as editor curves use for constant keys.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return t < 1.0f ? a.value : b.value;
    // The four Hermite weights. With flat tangents only the values count: from 0 to 1 at t = 0.25
    // this gives 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * b.value +
           (t3 - t2) * m1;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& key : keys) {
        const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key.time, EarlierThan);
        if (at != m_keys.end() && at->time == key.time) {
            *at = key;
        } else {
            m_keys.insert(at, key);
        }
    }
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float span = timeEnd - timeStart;
    // The same slope leaves the first key and reaches the second, which makes the cubic a straight
    // line. Equal times would divide by zero; the constructor then keeps only the second key.
    const float slope = span != 0.0f ? (valueEnd - valueStart) / span : 0.0f;
    return AnimationCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
    // The flag is needed because m_lastTime starts at 0, a time that may well be asked for first.
    if (m_hasLast && SameBits(m_lastTime, time)) return m_lastValue;
    const float value = EvaluateKeys(time);
    m_lastTime = time;
    m_lastValue = value;
    m_hasLast = true;
    return value;
}

float AnimationCurve::EvaluateKeys(float time) const {
    if (m_keys.empty()) return 0.0f;
    // NaN passes both range tests below, and the search would then return the first key, which has
    // no key before it.
    if (std::isnan(time)) return m_keys.front().value;
    if (time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    const auto next = std::lower_bound(m_keys.begin(), m_keys.end(), time, EarlierThan);
    // The time is now strictly between the first and last key, so both `next` and the key before
    // it exist.
    return Hermite(*(next - 1), *next, time);
}

int AnimationCurve::AddKey(Keyframe key) {
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key.time, EarlierThan);
    // Unlike the constructor, this refuses a second key at a time and leaves the curve and its
    // cached answer alone.
    if (at != m_keys.end() && at->time == key.time) return -1;
    m_hasLast = false;
    return static_cast<int>(m_keys.insert(at, key) - m_keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    m_hasLast = false;
    m_keys.erase(m_keys.begin() + index);
}

}  // namespace platform
