// The title beside the third upgrade button: earnings with passengers, offline
// earnings without; follows settings updates.
#pragma once

#include <memory>

#include "core/events/Subscription.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

class UpgradeEarningsTitle : public platform::Cloneable<UpgradeEarningsTitle> {
public:
    static constexpr const char* kTypeName = "UpgradeEarningsTitle";
    static constexpr const char* EARNINGS_KEY = "Upgrade.Earnings";
    static constexpr const char* OFFLINE_EARNINGS_KEY = "Upgrade.OfflineEarnings";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    UpgradeEarningsTitle() = default;
    UpgradeEarningsTitle(const UpgradeEarningsTitle& other) : Cloneable(other) {}

private:
    void UpdateTitle();

    TBCore::Events::Subscription m_onSettingsUpdated;
};
