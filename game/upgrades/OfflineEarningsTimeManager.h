// Stops the game clock while its object lives (a pop-up over the game) and
// gives the clock back its speed when the object goes.
#pragma once

#include <memory>

#include "platform/Component.h"

class OfflineEarningsTimeManager : public platform::Component {
public:
    static constexpr const char* kTypeName = "OfflineEarningsTimeManager";

    void Awake() override;
    void OnDestroy() override;

    std::unique_ptr<platform::Component> Clone() const override {
        return std::make_unique<OfflineEarningsTimeManager>(*this);
    }

private:
    float m_time = 1.0f;
};
