// The low-fuel warning of the fuel gauge: plays "LowFuel" once when the
// train's fuel runs low, and "LowFuelNull" when it runs dry or is refilled.
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace platform {
class Animator;
}

class FuelGauge : public platform::Component {
public:
    static constexpr const char* kTypeName = "FuelGauge";
    static constexpr const char* LOW_FUEL = "LowFuel";
    static constexpr const char* LOW_FUEL_NULL = "LowFuelNull";

    platform::Ref<platform::Animator> m_animator;

    bool IsAnimating() const { return m_animating; }

    void Update() override;
    std::unique_ptr<platform::Component> Clone() const override;
    void RemapReferences(const platform::CloneMap& map) override;

private:
    bool m_animating = false;
};
