/*
 * Answers from the current settings, fetched anew on each question, whether an interstitial is
 * due. Advert events write the moments of the last adverts into static fields, and the const
 * questions compare those moments with the epoch clock. The start delays use the engine's run time
 * instead. The question for one location passes the general check first and then looks at that
 * location's own record, so the global cooldown binds every location.
 */
#include "monetisation/ads/AdsCheckCanShow.h"

#include <utility>

#include "core/facade/CoreAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/stats/UseStatsManager.h"
#include "core/utils/time/TimeUtils.h"
#include "monetisation/ads/AdEvents.h"
#include "platform/frame/Time.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gdpr/GDPRManager.h"

namespace TBAds::Ads {

namespace {

using TBGameSettings::GameSettings::AdSettings;
using TBGameSettings::GameSettings::GameSettings;

std::shared_ptr<GameSettings> CurrentSettings() {
    const TBCore::Brolvane::GameSettingsAccess* access = TBCore::Brolvane::GameSettings();
    return access == nullptr ? nullptr : access->GetGameSettings();
}

// Missing statistics count as zero boots, which CanShowAnyInterstitial treats like a first run, so
// the longer wait applies when in doubt.
int NumberOfBoots() {
    const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    const std::shared_ptr<TBCore::Stats::UseStatsManager> stats = core == nullptr ? nullptr : core->GetUseStats();
    return stats == nullptr ? 0 : stats->GetNumberOfBoots();
}

int64_t Now() { return TBCore::Utils::TimeUtils::GetEpochTimeMills(); }

}  // namespace

AdsCheckCanShow::AdsCheckCanShow() {
    // The handlers are static, so the subscriptions hold no pointer to this object. Cross
    // promotions share the interstitial handler, so either source starts the same cooldowns.
    m_rewardAdShown = AdEvents::RewardAdShown.Subscribe(&AdsCheckCanShow::UpdateLastRewardAdTime);
    m_interstitialAdShown = AdEvents::InterstitialAdShown.Subscribe(&AdsCheckCanShow::UpdateLastInterstialAdTime);
    m_crossPromotionAdShown =
        AdEvents::CrossPromotionAdShown.Subscribe(&AdsCheckCanShow::UpdateLastInterstialAdTime);
}

void AdsCheckCanShow::SetGDPRManager(std::shared_ptr<const TBGDPR::GDPR::GDPRManager> gdprManager) {
    m_gdprManager = std::move(gdprManager);
}

// Single precision on purpose: the run time is read as a float of seconds.
int64_t AdsCheckCanShow::ApplicationRunTimeMillis() {
    return static_cast<int64_t>(platform::Time::realtimeSinceStartup() * 1000.0f);
}

bool AdsCheckCanShow::CanShowAnyInterstitial() const {
    const std::shared_ptr<GameSettings> settings = CurrentSettings();
    if (settings == nullptr) return false;
    const std::shared_ptr<AdSettings> ads = settings->GetAdSettings();
    if (ads == nullptr) return false;

    const int64_t now = Now();
    const int64_t runTime = ApplicationRunTimeMillis();
    bool startedLongEnough = runTime > ads->interstitialStartDelay;
    // On the first boot both delays must have passed, so the longer one governs. With delays of
    // 30000 and 60000 ms, a run time of 45000 is refused on the first boot and accepted on the
    // second.
    if (NumberOfBoots() <= 1) startedLongEnough = startedLongEnough && runTime > ads->firstTimeInterstitialStartDelay;
    const bool rewardCooledDown = now - m_timeSinceLastRewardAd > ads->rewardAdInterstitialCooldown;
    const bool globalCooledDown = now - m_timeSinceLastInterstitial > GetInterstitialGlobalCoolDown();
    return startedLongEnough && rewardCooledDown && globalCooledDown;
}

int64_t AdsCheckCanShow::GetInterstitialGlobalCoolDown() const {
    const std::shared_ptr<GameSettings> settings = CurrentSettings();
    if (settings == nullptr) return 0;
    const std::shared_ptr<AdSettings> ads = settings->GetAdSettings();
    const int64_t base = ads == nullptr ? 0 : ads->interstitialGlobalCoolDown;
    // Only an answered refusal lengthens the cooldown. A player who has not answered yet, or a
    // GDPR manager that was not set, keeps the base value.
    const bool refusedConsent = settings->gdpr != nullptr && settings->gdpr->enabled && m_gdprManager != nullptr &&
                                m_gdprManager->HasAnsweredGDPR() && !m_gdprManager->HasGivenConsent();
    if (!refusedConsent) return base;
    // A base of 60000 ms with a multiplier of 1.5 gives 90000; any fraction of a millisecond is
    // cut off.
    return static_cast<int64_t>(static_cast<double>(base) *
                                static_cast<double>(settings->gdpr->interstitialGlobalCoolDownNoConsentMultiplier));
}

bool AdsCheckCanShow::CanShowInterstitialAtLocation(const std::string& location) const {
    const std::shared_ptr<GameSettings> settings = CurrentSettings();
    if (settings == nullptr) return false;
    const std::shared_ptr<AdSettings> ads = settings->GetAdSettings();
    if (ads == nullptr || !CanShowAnyInterstitial()) return false;
    // Locations must be listed to show anything: no list, an empty one or no matching record all
    // refuse.
    if (!ads->interstitialLocationSettings || ads->interstitialLocationSettings->empty()) return false;
    // The first record of the location decides; later ones are never read.
    for (const auto& record : *ads->interstitialLocationSettings) {
        if (record == nullptr || record->location != location) continue;
        if (!record->canShow) return false;
        const auto last = m_timeSinceLastInterstitialAtLocation.find(location);
        // No interstitial has ended here in this process, so there is no cooldown to wait for.
        if (last == m_timeSinceLastInterstitialAtLocation.end()) return true;
        // The comparison is strict: with a cooldown of 30000 and a last end at 100000, 130000 is
        // still refused and 130001 passes.
        return Now() - last->second > record->cooldown;
    }
    return false;
}

void AdsCheckCanShow::UpdateLastInterstialAdTime(const std::string& location) {
    // One clock reading serves both moments, so the global and the local cooldown count from the
    // same instant.
    const int64_t now = Now();
    m_timeSinceLastInterstitial = now;
    m_timeSinceLastInterstitialAtLocation[location] = now;
}

void AdsCheckCanShow::UpdateLastRewardAdTime(const std::string& /*location*/) { m_timeSinceLastRewardAd = Now(); }

}  // namespace TBAds::Ads
