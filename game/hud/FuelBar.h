// A bar whose inner part is scaled along x to a fraction.
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace platform {
class GameObject;
}

class FuelBar : public platform::Component {
public:
    static constexpr const char* kTypeName = "FuelBar";

    platform::Ref<platform::GameObject> m_inner;

    // The inner bar's x scale becomes fullness; y and z stay.
    void Show(float fullness);

    std::unique_ptr<platform::Component> Clone() const override;
    void RemapReferences(const platform::CloneMap& map) override;
};
