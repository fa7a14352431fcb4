// Accessors that pick the value this platform uses: an Android group, when
// present, is used whole; a per-platform flag gives its Android value.
#pragma once

#include <memory>

#include "settings/gamesettings/GameSettings.h"

namespace TBGameSettings::GameSettings {

class GameSettingsExtensions {
public:
    GameSettingsExtensions() = delete;

    // Null when the document is null or has neither group.
    static std::shared_ptr<ForceConnectionSettings> GetForceConnectionSettings(const GameSettings* document);
    static std::shared_ptr<AdPlacementProviderWaterfall> GetAdPlacementProviderWaterfallSettings(
        const GameSettings* document);

    static std::shared_ptr<ForceConnectionSettings> GetForceConnectionSettings(
        const std::shared_ptr<GameSettings>& document) {
        return GetForceConnectionSettings(document.get());
    }
    static std::shared_ptr<AdPlacementProviderWaterfall> GetAdPlacementProviderWaterfallSettings(
        const std::shared_ptr<GameSettings>& document) {
        return GetAdPlacementProviderWaterfallSettings(document.get());
    }
};

class MarketExtension {
public:
    MarketExtension() = delete;

    // False for no group.
    static bool GetSubscriptionEnabled(const SubscriptionSettings* settings);
    static bool GetSubscriptionEnabled(const std::shared_ptr<SubscriptionSettings>& settings) {
        return GetSubscriptionEnabled(settings.get());
    }
};

class RatingExtension {
public:
    RatingExtension() = delete;

    // False for no group.
    static bool GetRatingEnabled(const RatingsSettings* settings);
    static bool GetRatingEnabled(const std::shared_ptr<RatingsSettings>& settings) {
        return GetRatingEnabled(settings.get());
    }
};

}  // namespace TBGameSettings::GameSettings
