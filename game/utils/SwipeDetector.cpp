/*
 * Recognises a swipe between pointer press and release and calls at most one of four handlers.
 * Update stores the place and time of the press; Released drops strokes that are too slow or too
 * short, then compares the direction with the axes.
 */
#include "game/utils/SwipeDetector.h"

#include <cmath>

#include "platform/ui/Input.h"
#include "platform/frame/Time.h"

using platform::Vector2;

namespace {

float AngleDegrees(Vector2 a, Vector2 b) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, Vector2::Dot(a, b)));
    return std::acos(cosine) * platform::Mathf::Rad2Deg;
}

void Raise(const std::function<void()>& event) {
    if (event) event();
}

}  // namespace

void SwipeDetector::Update() {
    if (platform::Input::GetPointerDown(0)) {
        m_pressPosition = platform::Input::GetPointerPosition(0);
        m_pressTime = platform::Time::time();
    }
    if (platform::Input::GetPointerUp(0)) Released(platform::Input::GetPointerPosition(0));
}

void SwipeDetector::Released(Vector2 position) {
    const Vector2 d = position - m_pressPosition;
    const float length = d.Magnitude();
    const float duration = platform::Time::time() - m_pressTime;
    // With no measurable duration the speed counts as infinite, so the length decides alone.
    const float speed = duration > 0.0f ? length / duration : INFINITY;
    if (!(speed > m_minSpeed && length > m_minDist)) return;
    const Vector2 n = d / length;
    const float a = AngleDegrees(n, {-1.0f, 0.0f});
    // The horizontal axis is tested first, so it wins a diagonal when m_maxAngleDiff is above 45.
    if (a < m_maxAngleDiff) return Raise(m_onSwipeRight);
    if (180.0f - a < m_maxAngleDiff) return Raise(m_onSwipeLeft);
    const float b = AngleDegrees(n, {0.0f, 1.0f});
    if (b < m_maxAngleDiff) return Raise(m_onSwipeUp);
    if (180.0f - b < m_maxAngleDiff) return Raise(m_onSwipeDown);
}
