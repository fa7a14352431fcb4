// An axis-aligned box in world space by its centre and half size.
#pragma once

#include <algorithm>

#include "platform/render/Math.h"

namespace platform {

// Extents are expected to be zero or more on each axis; a negative one would swap min() and max()
// and upset the tests below.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    // Corners (0, 0, 0) and (4, 2, 2) give centre (2, 1, 1) and extents (2, 1, 1).
    static Bounds MinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }

    // Boxes overlap when their centres are no further apart than the summed half sizes on all
    // three axes; touching faces count.
    bool Intersects(const Bounds& other) const {
        return std::abs(center.x - other.center.x) <= extents.x + other.extents.x &&
               std::abs(center.y - other.center.y) <= extents.y + other.extents.y &&
               std::abs(center.z - other.center.z) <= extents.z + other.extents.z;
    }
    bool Contains(Vector3 point) const {
        return std::abs(point.x - center.x) <= extents.x && std::abs(point.y - center.y) <= extents.y &&
               std::abs(point.z - center.z) <= extents.z;
    }
    // Both corners are worked out before the box is overwritten.
    void Encapsulate(Vector3 point) {
        const Vector3 lo{std::min(min().x, point.x), std::min(min().y, point.y), std::min(min().z, point.z)};
        const Vector3 hi{std::max(max().x, point.x), std::max(max().y, point.y), std::max(max().z, point.z)};
        *this = MinMax(lo, hi);
    }
};

}  // namespace platform
