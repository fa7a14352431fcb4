// Coal lumps heaped in a car's box, shown in proportion to the fuel left.
// The heap is laid out once from a fixed seed per carriage number, so every
// carriage of a number looks the same on every run, and afterwards only the
// lumps between the old and the new fill level are switched.
#pragma once

#include <string>
#include <vector>

#include "platform/physics/Bounds.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"
#include "platform/objects/Ref.h"

class CoalVolume : public platform::Component {
public:
    static constexpr float LAYER_REDUCTION_RATIO = 0.8f;
    static constexpr float COAL_OVERFILL_RATIO = 1.5f;
    static constexpr unsigned SEED_BASE = 1234567;

    // Set by the car model: lump templates (resource paths), the box local to
    // this object and the lump size.
    std::vector<std::string> m_coalTemplates;
    platform::Bounds m_volume;
    float m_coalDiameter = 0.5f;

    void SetCarriageNumber(int n) { m_carriageNumber = n; }
    // Fill level 0..1.
    void ShowCoals(float p);

    const std::vector<platform::Vector3>& GetCoalPositions() const { return m_coalPositions; }
    const std::vector<platform::Ref<platform::GameObject>>& GetCoals() const { return m_coals; }
    int ActiveCoalCount() const;

    void Start() override;

private:
    void ComputePositions();
    void CreateLumps();

    std::vector<platform::Vector3> m_coalPositions;
    std::vector<platform::Ref<platform::GameObject>> m_coals;
    float m_previousP = 1.0f;
    int m_carriageNumber = 0;
};
