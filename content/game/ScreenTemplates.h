// The game's screen templates: start, game and results screens, and the
// cover pop-up shown while an interstitial is slow to finish. Registering
// them also puts the game's screens in charge of the level flow.
#pragma once

#include "platform/render/Math.h"

namespace Content {

class ScreenTemplates {
public:
    static void Register();

    // The start screen's upgrade buttons, in a row below the centre (offsets
    // from the screen's centre, y up), and the coin counter near the top.
    static constexpr const char* POWER_BUTTON = "PowerUpgradeButton";
    static constexpr const char* FUEL_BUTTON = "FuelUpgradeButton";
    static constexpr const char* OFFLINE_EARNINGS_BUTTON = "OfflineEarningsUpgradeButton";
    static constexpr platform::Vector2 UPGRADE_BUTTON_SIZE{300.0f, 260.0f};
    static constexpr float UPGRADE_BUTTON_STEP = 340.0f;
    static constexpr float UPGRADE_ROW_Y = -300.0f;
    static constexpr platform::Vector2 COIN_COUNTER_SIZE{500.0f, 110.0f};
    static constexpr platform::Vector2 COIN_COUNTER_OFFSET{0.0f, 820.0f};
    // In the top right corner, beside the coin counter.
    static constexpr const char* SETTINGS_BUTTON = "SettingsButton";
    static constexpr platform::Vector2 SETTINGS_BUTTON_SIZE{140.0f, 140.0f};
    static constexpr platform::Vector2 SETTINGS_BUTTON_OFFSET{430.0f, 820.0f};
    // The start screen's no-ads purchase, in a holder that hides once no-ads is owned.
    static constexpr const char* NO_ADS_CONTROLS = "NoAdsControls";
    static constexpr const char* NO_ADS_BUTTON = "NoAdsButton";
    static constexpr platform::Vector2 NO_ADS_BUTTON_SIZE{140.0f, 140.0f};
    static constexpr platform::Vector2 NO_ADS_BUTTON_OFFSET{-430.0f, 820.0f};
};

}  // namespace Content
