/*
 * Decides when the full-screen subscription pop-up opens: after a number of boots, after a number
 * of games, or at the player's request. The three ways share CanShowPopupCommon as their gate and
 * OpenPopUp as their last step; the first two add a threshold from the game settings. Counters are
 * written only after the pop-up has really opened. The times shown and the boot of the last
 * showing are saved, while the play count of the last showing lives in a member. Initialise must
 * come first, since without a delegate subscriptions count as disabled.
 */
#include "monetisation/market/SubscriptionManager.h"

#include "analytics/AnalyticsVocabulary.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/stats/UseStatsManager.h"
#include "core/tamble/Tamble.h"
#include "core/ui/PopUpBase.h"
#include "monetisation/market/SubscriptionFullScreenPopUp.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsExtensions.h"

namespace TBMarket::Market {

namespace {

using TBCore::Brolvane;
using TBCore::SaveData::BucketSubscription;
using TBGameSettings::GameSettings::SubscriptionSettings;

std::shared_ptr<SubscriptionSettings> SettingsGroup() {
    const auto document = Tamble::GetGameSettings();
    return document != nullptr ? document->subscriptionSettings : nullptr;
}

std::shared_ptr<TBCore::Stats::UseStatsManager> UseStats() {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    return core != nullptr ? core->GetUseStats() : nullptr;
}

// 0 without statistics, so a positive boot threshold is not reached.
int NumberOfBoots() {
    const auto stats = UseStats();
    return stats != nullptr ? stats->GetNumberOfBoots() : 0;
}

// Counts plays of the current boot only, so the differences taken from it make sense only within
// one boot.
int PlaysThisBoot() {
    const auto stats = UseStats();
    return stats != nullptr ? stats->GetNumberOfPlaysThisBoot() : 0;
}

void SendShown(const char* location) {
    if (Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics()) {
        analytics->SendEvent(TBAnalytics::Analytics::Events::SUBSCRIPTION_POPUP_SHOWN,
                             TBAnalytics::Analytics::Params::LOCATION, TBCore::Utils::JsonValue(location));
    }
}

}  // namespace

// Both pointers are kept without ownership, so the delegate and the market must outlive this
// manager or its last use of them.
void SubscriptionManager::Initialise(MarketManager::IDelegate* del, const MarketManager& market) {
    m_delegate = del;
    m_market = &market;
}

bool SubscriptionManager::GetSubscriptionsEnabled() const {
    // Two switches must both be on: the game's own, asked through the delegate, and the one in the
    // settings.
    if (m_delegate == nullptr || !m_delegate->GetSubscriptionsClientSwitchEnabled()) return false;
    return TBGameSettings::GameSettings::MarketExtension::GetSubscriptionEnabled(SettingsGroup());
}

std::optional<std::string> SubscriptionManager::GetSubscriptionInventoryItemClientID() const {
    const auto settings = SettingsGroup();
    if (settings == nullptr) return std::nullopt;
    return settings->subscriptionInventoryItemClientID;
}

bool SubscriptionManager::CanShowPopupCommon() const {
    // Has to be the first test: it returns false for a null delegate, which the next line uses
    // without checking.
    if (!GetSubscriptionsEnabled()) return false;
    if (!m_delegate->GetSubscriptionFullScreenTemplate()) return false;
    // Without a market the player counts as not subscribed. A known subscriber is not shown the
    // pop-up, even on request.
    return m_market == nullptr || !m_market->GetSubscribed();
}

bool SubscriptionManager::TryShowBootPopUp() {
    if (!CanShowPopupCommon()) return false;
    const auto settings = SettingsGroup();
    const int timesShown = Tamble::GetInt(BucketSubscription::BOOT_POPUP_TIMES_SHOWN);
    const int boots = NumberOfBoots();
    // The first showing compares the total number of boots, later ones the boots since the last
    // showing. With firstShowAfterXBoots 3 and loopShowAfterXBoots 5, it opens at boot 3; boot 7
    // is 4 boots later and fails, and boot 8 passes.
    if (timesShown <= 0) {
        if (boots < settings->firstShowAfterXBoots) return false;
    } else if (boots - Tamble::GetInt(BucketSubscription::BOOT_POPUP_BOOT_COUNT_LAST_SHOWN) <
               settings->loopShowAfterXBoots) {
        return false;
    }
    return ShowBootPopup();
}

bool SubscriptionManager::ShowBootPopup() {
    // Nothing is counted or sent when the pop-up did not open, so the next call tries again under
    // the same conditions.
    if (!OpenPopUp()) return false;
    Tamble::SetInt(BucketSubscription::BOOT_POPUP_TIMES_SHOWN,
                   Tamble::GetInt(BucketSubscription::BOOT_POPUP_TIMES_SHOWN) + 1);
    Tamble::SetInt(BucketSubscription::BOOT_POPUP_BOOT_COUNT_LAST_SHOWN, NumberOfBoots());
    SendShown(LOCATION_BOOT);
    return true;
}

bool SubscriptionManager::TryShowGamesPlayedPopUp() {
    if (!CanShowPopupCommon()) return false;
    const auto settings = SettingsGroup();
    // The saved count picks the threshold, so the first-time value is not used again after a
    // restart once the pop-up has been shown this way.
    const int threshold = Tamble::GetInt(BucketSubscription::GAME_POPUP_TIMES_SHOWN) <= 0
                              ? settings->firstShowAfterXGames
                              : settings->loopShowAfterXGames;
    // Measured from the play count at the last showing. With a mark of 2 and loopShowAfterXGames
    // 4, 5 plays give 3 and fail, while 6 plays give 4 and pass.
    if (PlaysThisBoot() - m_gamesPopupLastShowGamePlayed < threshold) return false;
    return ShowGamePopUp();
}

bool SubscriptionManager::ShowGamePopUp() {
    if (!OpenPopUp()) return false;
    // Restarts the distance to the next showing from the present play count.
    m_gamesPopupLastShowGamePlayed = PlaysThisBoot();
    Tamble::SetInt(BucketSubscription::GAME_POPUP_TIMES_SHOWN,
                   Tamble::GetInt(BucketSubscription::GAME_POPUP_TIMES_SHOWN) + 1);
    SendShown(LOCATION_AFTER_X);
    return true;
}

bool SubscriptionManager::ShowUserRequestedSubscriptionFullScreenPopUp() {
    if (!CanShowPopupCommon()) return false;
    if (!OpenPopUp()) return false;
    // A requested showing restarts the games distance too, so the automatic pop-up does not follow
    // right behind it. The saved counters stay as they are and no shown event is sent, so the
    // first-time thresholds still apply.
    m_gamesPopupLastShowGamePlayed = PlaysThisBoot();
    return true;
}

// Shown without a closed callback.
bool SubscriptionManager::OpenPopUp() const {
    // Uses the delegate untested, so CanShowPopupCommon must have passed before.
    const std::optional<std::string> path = m_delegate->GetSubscriptionFullScreenTemplate();
    if (!path) return false;
    // A null result means the pop-up did not open; callers rely on this to leave their counters
    // alone.
    return TBCore::UI::PopUpBase::ShowPopup<UI::SubscriptionFullScreenPopUp>(*path, nullptr) != nullptr;
}

}  // namespace TBMarket::Market
