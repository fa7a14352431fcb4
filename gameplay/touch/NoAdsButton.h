// Sells the no-ads product. Shown only while the product is not owned and
// the settings document offers it (gameplaySettings.showNoAds); looks again
// whenever the catalogue arrives or a store purchase completes.
#pragma once

#include <memory>

#include "core/events/Subscription.h"
#include "core/utils/behaviours/BaseBehaviour.h"
#include "platform/objects/Cloneable.h"

namespace TBGameplay {

class NoAdsButton : public platform::Cloneable<NoAdsButton, TBCore::Utils::BaseBehaviour> {
public:
    static constexpr const char* kTypeName = "TBGameplay.NoAdsButton";
    static constexpr const char* SFX_CONFIRM = "AUDIO_SFX_CONFIRM";

    NoAdsButton() = default;
    // A copy listens on its own once awake.
    NoAdsButton(const NoAdsButton& other) : Cloneable(other) {}

    // Bound to the button's click.
    void OnNoAdsPurchasePress();
    void Refresh();

    void Awake() override;
    void Start() override { Refresh(); }
    void OnDestroy() override;

private:
    static bool IsOffered();

    TBCore::Events::Subscription m_onProductsFetched;
    TBCore::Events::Subscription m_onProductPurchased;
};

}  // namespace TBGameplay
