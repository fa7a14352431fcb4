// The low-fuel warning of the fuel gauge: plays "LowFuel" once when the
// train's fuel runs low, and "LowFuelNull" when it runs dry or is refilled.
#pragma once

#include "platform/render/Animator.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

class FuelGauge : public platform::Cloneable<FuelGauge> {
public:
    static constexpr const char* kTypeName = "FuelGauge";
    static constexpr const char* LOW_FUEL = "LowFuel";
    static constexpr const char* LOW_FUEL_NULL = "LowFuelNull";

    platform::Ref<platform::Animator> m_animator;

    bool IsAnimating() const { return m_animating; }

    void Update() override;

    FuelGauge() = default;
    // A copy is not warning yet.
    FuelGauge(const FuelGauge& other) : Cloneable(other), m_animator(other.m_animator) {}
    static constexpr auto References() { return platform::ReferenceList(&FuelGauge::m_animator); }

private:
    bool m_animating = false;
};
