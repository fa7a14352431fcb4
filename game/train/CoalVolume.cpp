/*
 * Fills a box with coal lumps in layers and shows as many of them as a fill share asks for. Start
 * computes the positions, creates the lumps hidden and sets the share to 0; ShowCoals then
 * switches only the lumps between the previous share and the new one. Positions run from the
 * bottom layer up and m_coals keeps that order, so the load rises and sinks from the top.
 * m_previousP has to match what is showing, or the wrong range is switched.
 */
#include "game/train/CoalVolume.h"

#include <algorithm>
#include <cmath>

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Random.h"

using platform::Mathf;
using platform::Vector3;

void CoalVolume::Start() {
    ComputePositions();
    CreateLumps();
    m_previousP = 0.0f;
}

// The seed depends on the carriage number alone, so carriages differ while each gets the same
// layout again. CreateLumps goes on drawing from the same sequence and must therefore run after
// this; an extra draw in between would change its picks and rotations.
void CoalVolume::ComputePositions() {
    // The seed replaces the global generator's state, as the layout must not
    // depend on what drew numbers before.
    platform::Random::InitState(static_cast<uint32_t>(m_carriageNumber) + SEED_BASE);
    m_coalPositions.clear();
    // Written as a negation so that NaN is turned away along with zero and negative diameters.
    if (!(m_coalDiameter > 0.0f)) return;
    const Vector3 min = m_volume.min();
    const Vector3 max = m_volume.max();
    const Vector3 size = m_volume.size();
    const double layerCount = std::trunc(size.y / m_coalDiameter * COAL_OVERFILL_RATIO);
    if (!(layerCount > 0.0)) return;
    // One lump for each square with the diameter as its side: a floor of 2 by 3 with diameter 0.5
    // gives 6 / 0.25 = 24 lumps in the bottom layer.
    double perLayer = size.x * size.z / (m_coalDiameter * m_coalDiameter);
    // A box far larger than a car would lay out millions of lumps; a car
    // never holds more than this.
    constexpr double MAX_LUMPS = 4096.0;
    for (int layer = 0; layer < static_cast<int>(std::min(layerCount, MAX_LUMPS)); ++layer) {
        // The cap allows for what is already laid out, so it bounds the total: with 4000 lumps
        // placed, a layer of 200 is cut to 96.
        const int n = static_cast<int>(std::min(std::trunc(perLayer), MAX_LUMPS - m_coalPositions.size()));
        for (int i = 0; i < n; ++i) {
            const float r1 = platform::Random::Value();
            const float r2 = platform::Random::Value();
            m_coalPositions.push_back({Mathf::Lerp(min.x, max.x, r1), min.y + m_coalDiameter * static_cast<float>(layer),
                                       Mathf::Lerp(min.z, max.z, r2)});
        }
        // Goes on from the whole number just placed, not the fraction before it. Once a layer
        // comes to 0, those above it stay empty too.
        perLayer = n * LAYER_REDUCTION_RATIO;
    }
}

void CoalVolume::CreateLumps() {
    m_coals.clear();
    if (m_coalTemplates.empty()) return;
    platform::Transform& volume = GetTransform();
    for (const Vector3& position : m_coalPositions) {
        const int pick = platform::Random::Range(0, static_cast<int>(m_coalTemplates.size()));
        // Separate statements fix the order of the draws; as arguments of one call they could be
        // evaluated in any order, and the seeded rotations would depend on the compiler.
        const float rx = platform::Random::Value() * 360.0f;
        const float ry = platform::Random::Value() * 360.0f;
        const float rz = platform::Random::Value() * 360.0f;
        platform::GameObject* lump = platform::Instantiate(m_coalTemplates[static_cast<size_t>(pick)], &GetGameObject());
        // A template that cannot be created costs its lump, so m_coals may be shorter than
        // m_coalPositions; ShowCoals therefore scales by the lumps that exist.
        if (lump == nullptr) continue;
        // The positions are in the box's local space and have to be brought into the world.
        lump->GetTransform().SetPositionAndRotation(volume.TransformPoint(position),
                                                    platform::Quaternion::Euler(rx, ry, rz));
        lump->SetActive(false);
        m_coals.emplace_back(lump);
    }
}

// Rising shares show lumps, falling ones hide them. With 10 lumps, going from 0 to 0.35 gives
// first 0 and last floor(3.5) = 3, so lumps 0 to 3 appear; going back to 0.15 gives first
// ceil(1.5) = 2 and last 3, which leaves 0 and 1.
void CoalVolume::ShowCoals(float p) {
    const float a = m_previousP;
    const int count = static_cast<int>(m_coals.size());
    if (count > 0 && std::isfinite(p)) {
        const bool show = a < p;
        const int first = std::max(0, static_cast<int>(std::ceil(std::min(a, p) * count)));
        int last = std::min(count, static_cast<int>(std::floor(std::max(a, p) * count)));
        // A share of 1 comes to count itself, one past the last lump.
        if (last == count) --last;
        for (int i = first; i <= last; ++i) {
            if (platform::GameObject* lump = m_coals[static_cast<size_t>(i)].Get()) lump->SetActive(show);
        }
    }
    m_previousP = p;
}

// Asks the lumps themselves rather than deriving the number from m_previousP, and passes over
// those that no longer exist.
int CoalVolume::ActiveCoalCount() const {
    return static_cast<int>(std::count_if(m_coals.begin(), m_coals.end(),
                                          [](const auto& lump) { return lump && lump->activeSelf(); }));
}
