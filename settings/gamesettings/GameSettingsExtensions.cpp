/*
 * Makes the Android choice for readers. Groups fall back from the Android pointer to the plain
 * one, while the two flag readers turn a null group into false, so callers need no null check of
 * their own.
 */
#include "settings/gamesettings/GameSettingsExtensions.h"

namespace TBGameSettings::GameSettings {

std::shared_ptr<ForceConnectionSettings> GameSettingsExtensions::GetForceConnectionSettings(
    const GameSettings* document) {
    if (document == nullptr) return nullptr;
    // An Android group with a single field set still hides the whole plain group.
    if (document->forceConnectionSettingsAndroid != nullptr) return document->forceConnectionSettingsAndroid;
    return document->forceConnectionSettings;
}

std::shared_ptr<AdPlacementProviderWaterfall> GameSettingsExtensions::GetAdPlacementProviderWaterfallSettings(
    const GameSettings* document) {
    if (document == nullptr) return nullptr;
    if (document->adPlacementProviderWaterfallAndroid != nullptr) return document->adPlacementProviderWaterfallAndroid;
    return document->adPlacementProviderWaterfall;
}

// Takes only the Android flag; the null test must come first.
bool MarketExtension::GetSubscriptionEnabled(const SubscriptionSettings* settings) {
    return settings != nullptr && settings->subscriptionEnabledAndroid;
}

bool RatingExtension::GetRatingEnabled(const RatingsSettings* settings) {
    return settings != nullptr && settings->androidEnabled;
}

}  // namespace TBGameSettings::GameSettings
