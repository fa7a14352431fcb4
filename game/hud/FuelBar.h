// A bar whose inner part is scaled along x to a fraction.
#pragma once

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace platform {
class GameObject;
}

class FuelBar : public platform::Cloneable<FuelBar> {
public:
    static constexpr const char* kTypeName = "FuelBar";

    platform::Ref<platform::GameObject> m_inner;

    // The inner bar's x scale becomes fullness; y and z stay.
    void Show(float fullness);

    static constexpr auto References() { return platform::ReferenceList(&FuelBar::m_inner); }
};
