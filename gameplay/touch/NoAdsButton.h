// Sells the no-ads product. Shown only while the product is not owned and
// the settings document offers it (gameplaySettings.showNoAds).
#pragma once

#include <memory>

#include "core/utils/behaviours/BaseBehaviour.h"
#include "platform/objects/Cloneable.h"

namespace TBGameplay {

class NoAdsButton : public platform::Cloneable<NoAdsButton, TBCore::Utils::BaseBehaviour> {
public:
    static constexpr const char* kTypeName = "TBGameplay.NoAdsButton";
    static constexpr const char* SFX_CONFIRM = "AUDIO_SFX_CONFIRM";

    // Bound to the button's click.
    void OnNoAdsPurchasePress();
    void Refresh();

    void Start() override { Refresh(); }

private:
    static bool IsOffered();
};

}  // namespace TBGameplay
