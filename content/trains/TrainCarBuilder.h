// One train car as its template builds it: the car on the root, the body
// follower carrying the visible body (tilted about its two pivots), its
// effects, its coal and (carriages only) its seats, and the two axle
// followers. The game's trains, the
// tests' and the benchmarks' are the same car in their own sizes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/trains/TrainTemplates.h"
#include "platform/physics/Bounds.h"
#include "platform/render/Math.h"

namespace platform {
class GameObject;
}

namespace Content {

// The sizes and counts a car is built with; the defaults are the game's.
struct TrainCarShape {
    // The visible body above the body follower.
    float geometryHeight = 1.2f;
    // The tilt pivots, this far either side of the centre line.
    float tiltAxisOffset = 1.2f;
    platform::Vector3 chasePoint{0.0f, 6.0f, -18.0f};
    int skidEffectsPerSide = 3;
    // The right side's first skid effect; the left side mirrors it, and
    // each next one sits skidEffectSpacing further along the car.
    platform::Vector3 firstSkidEffect{1.2f, -1.0f, -3.0f};
    float skidEffectSpacing = 3.0f;
    platform::Vector3 derailEffect{0.0f, 0.5f, 0.0f};
    platform::Vector3 steamEffect{0.0f, 3.0f, 3.5f};
    // Carriages puff steam as well as the locomotive.
    bool steamOnEveryCar = false;
    // None: the body has no collider.
    std::optional<platform::Vector3> colliderSize = platform::Vector3{2.4f, 2.5f, 9.0f};
    // None: the rigid body keeps its own mass.
    std::optional<float> mass = 10.0f;
    std::vector<std::string> coalTemplates = {TrainTemplates::COAL_LUMP, TrainTemplates::COAL_NUGGET};
    platform::Bounds coalVolume{{0.0f, 1.5f, -0.5f}, {0.9f, 0.4f, 3.0f}};
    // The carriages' seats: a box on the floor, in two staggered columns.
    platform::Bounds passengerVolume{{0.0f, 1.5f, -0.5f}, {0.8f, 0.4f, 3.2f}};
    int passengerColumns = 2;
};

class TrainCarBuilder {
public:
    TrainCarBuilder() = delete;

    // A locomotive also gets the animator of its driving states.
    static platform::GameObject& Build(platform::GameObject* parent, const std::string& name, bool locomotive,
                                       const TrainCarShape& shape = {});
};

}  // namespace Content
