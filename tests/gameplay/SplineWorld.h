// Splines for the toolkit's spline suites: the default straight one, chains
// made from control points, all built inactive and then woken, as a scene
// builds them, so their shares are computed from the points given.
#pragma once

#include <string>
#include <vector>

#include "gameplay/spline/Spline.h"
#include "platform/objects/GameObject.h"
#include "platform/render/Math.h"

namespace splinetest {

inline TBGameplay::Spline& MakeSpline(std::vector<platform::Vector3> points = {}, bool distributed = false,
                                      const std::string& name = "Spline") {
    platform::GameObject& object = platform::GameObject::Create(name);
    object.SetActive(false);
    auto& spline = object.AddComponent<TBGameplay::Spline>();
    if (!points.empty()) {
        const size_t junctions = (points.size() - 1) / 3 + 1;
        spline.SetPoints(std::move(points));
        spline.m_modes.assign(junctions, TBGameplay::BezierControlPointMode::Free);
    }
    spline.m_distributedEvaluation = distributed;
    object.SetActive(true);
    return spline;
}

// A straight chain along x through the given junctions, handles a third of
// the way along each curve, so a point's x follows the curve's parameter.
inline std::vector<platform::Vector3> StraightChain(const std::vector<float>& junctions) {
    std::vector<platform::Vector3> points{{junctions.front(), 0.0f, 0.0f}};
    for (size_t i = 1; i < junctions.size(); ++i) {
        const float from = junctions[i - 1];
        const float to = junctions[i];
        points.push_back({from + (to - from) / 3.0f, 0.0f, 0.0f});
        points.push_back({from + 2.0f * (to - from) / 3.0f, 0.0f, 0.0f});
        points.push_back({to, 0.0f, 0.0f});
    }
    return points;
}

}  // namespace splinetest
