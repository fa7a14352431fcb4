// Stops the game clock while its object lives (a pop-up over the game) and
// gives the clock back its speed when the object goes.
#pragma once

#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

class OfflineEarningsTimeManager : public platform::Cloneable<OfflineEarningsTimeManager> {
public:
    static constexpr const char* kTypeName = "OfflineEarningsTimeManager";

    void Awake() override;
    void OnDestroy() override;

private:
    float m_time = 1.0f;
};
