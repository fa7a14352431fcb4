// Holds the game's pause while its object lives (a pop-up over the game) and
// lets it go when the object goes; other holders keep the game paused.
#pragma once

#include <memory>

#include "platform/frame/Time.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

class OfflineEarningsTimeManager : public platform::Cloneable<OfflineEarningsTimeManager> {
public:
    static constexpr const char* kTypeName = "OfflineEarningsTimeManager";

    OfflineEarningsTimeManager() = default;
    // A clone holds its own pause once awake.
    OfflineEarningsTimeManager(const OfflineEarningsTimeManager& other)
        : platform::Cloneable<OfflineEarningsTimeManager>(other) {}

    void Awake() override;
    void OnDestroy() override;

private:
    platform::PauseHold m_pause;
};
