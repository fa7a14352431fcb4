// Lays out a track as the points its spline passes through: straight runs
// and curves of a radius, each climbing or falling by a height. The path
// starts at the origin heading along +z.
#pragma once

#include <vector>

#include "platform/render/Math.h"

namespace Content {

class TrackPath {
public:
    // Length along the ground; rise is the height gained over it.
    TrackPath& Straight(float length, float rise = 0.0f);
    // Positive degrees turn right, negative left.
    TrackPath& Curve(float radius, float degrees, float rise = 0.0f);

    const std::vector<platform::Vector3>& Points() const { return m_points; }

private:
    static constexpr float STRAIGHT_STEP = 20.0f;
    static constexpr float CURVE_STEP = 6.0f;

    void Advance(float distance, float rise, float turnRadians, int steps);

    std::vector<platform::Vector3> m_points{platform::Vector3{}};
    platform::Vector3 m_position;
    // Radians from +z towards +x.
    float m_heading = 0.0f;
};

}  // namespace Content
