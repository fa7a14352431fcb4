/*
 * Turns each run into short steps from a running position and heading, so calls chain end to end
 * and their order shapes the track. A curve's step count grows with its arc.
 */
#include "content/levels/TrackPath.h"

#include <algorithm>
#include <cmath>

namespace Content {

TrackPath& TrackPath::Straight(float length, float rise) {
    Advance(length, rise, 0.0f, std::max(1, static_cast<int>(std::ceil(length / STRAIGHT_STEP))));
    return *this;
}

TrackPath& TrackPath::Curve(float radius, float degrees, float rise) {
    const float turn = degrees * platform::Mathf::Deg2Rad;
    const float arc = radius * std::fabs(turn);
    Advance(arc, rise, turn, std::max(4, static_cast<int>(std::ceil(arc / CURVE_STEP))));
    return *this;
}

// Each step turns by half its share, moves, then turns the other half, so
// the points lie on the arc's chords.
void TrackPath::Advance(float distance, float rise, float turnRadians, int steps) {
    const float n = static_cast<float>(steps);
    const float stepTurn = turnRadians / n;
    // Chord of one step: 2r sin(half the step's turn), the radius being distance over turn.
    // Curve(45, -50) has an arc of 39.3, so it takes 7 steps of about 5.61. A straight avoids the
    // division by zero.
    const float stepLength = turnRadians == 0.0f ? distance / n : 2.0f * (distance / std::fabs(turnRadians)) * std::sin(std::fabs(stepTurn) / 2.0f);
    for (int i = 0; i < steps; ++i) {
        m_heading += stepTurn / 2.0f;
        m_position = m_position + platform::Vector3{std::sin(m_heading) * stepLength, rise / n, std::cos(m_heading) * stepLength};
        m_heading += stepTurn / 2.0f;
        m_points.push_back(m_position);
    }
}

}  // namespace Content
