/*
 * Runs the banner cycle around LoadBanner, which chooses between waiting, removing the banner,
 * showing a cross-promotion banner and asking the network for one. Failures come back to it
 * through the reload wait, and a banner whose turn is over comes back through
 * BannerDisplayedSuccess. The count-up and the reload wait are separate routines with a handle
 * each, so stopping one leaves the other running. m_bannerLoadingOrShowing keeps a second request
 * from starting while one is under way.
 */
#include "monetisation/ads/AdsBannerCycle.h"

#include <algorithm>

#include "core/facade/GameSettingsAccess.h"
#include "core/utils/behaviours/RoutineHelper.h"
#include "monetisation/ads/AdsProviderBase.h"
#include "monetisation/ads/AdsReports.h"
#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBAds::Ads {

namespace {

using TBAnalytics::Analytics::AdBannerSchema;
using TBAnalytics::Analytics::AdSchema;
using TBAnalytics::Analytics::Events;

// Null when any link on the way to the settings is missing; callers then use a default or do
// without.
std::shared_ptr<TBGameSettings::GameSettings::AdSettings> CurrentAdSettings() {
    const TBCore::Brolvane::GameSettingsAccess* access = TBCore::Brolvane::GameSettings();
    const auto settings = access == nullptr ? nullptr : access->GetGameSettings();
    return settings == nullptr ? nullptr : settings->GetAdSettings();
}

std::string MediatorOf(const AdsProviderBase* provider) {
    return provider == nullptr ? std::string() : provider->GetProviderName();
}

}  // namespace

AdsBannerCycle::AdsBannerCycle(AdsManager& manager) : m_manager(manager) {}

AdsBannerCycle::~AdsBannerCycle() {
    // The wait runs on the shared carrier and holds a plain pointer to this part, so it must be
    // stopped before the part goes.
    if (auto* carrier = TBCore::Utils::RoutineHelper::Instance()) carrier->Stop(m_bannerReloadWaitRoutine);
}

// The handlers capture this, so the subscriptions put in the list must not outlive this part.
void AdsBannerCycle::SubscribeToProviderEvents(std::vector<TBCore::Events::Subscription>& into) {
    using P = AdsProviderBase;
    into.push_back(P::OnBannerAdLoadedEvent.Subscribe([this] { OnBannerAdLoaded(); }));
    into.push_back(P::OnBannerAdLoadFailedEvent.Subscribe([this](const std::string&) { FailedLoadBanner(); }));
    into.push_back(P::OnBannerAdClickedEvent.Subscribe([this] { OnBannerAdClicked(); }));
    into.push_back(P::OnBannerAdScreenPresentedEvent.Subscribe([this] { OnBannerAdScreenPresented(); }));
    into.push_back(P::OnBannerAdScreenDismissedEvent.Subscribe([this] { OnBannerAdScreenDismissed(); }));
    into.push_back(P::OnBannerAdLeftApplicationEvent.Subscribe([] {}));
}

void AdsBannerCycle::EnableBannerAds(bool enabled) {
    if (enabled == m_bannerAdsEnabled) return;
    m_bannerAdsEnabled = enabled;
    LoadBanner();
}

// The flags are set before a banner is asked for, so one that fails inside
// the call leaves the cycle waiting to retry rather than stuck as loading.
void AdsBannerCycle::LoadBanner() {
    // Starts the first wait whatever the other conditions are; OnReloadWaitOver clears the flag
    // and calls back here, where they are then checked.
    if (m_firstTimeBannerInit) {
        StartReloadWait();
        return;
    }
    if (!m_manager.GetAdsEnabled() || !m_bannerAdsEnabled || m_manager.DoesUserHaveFreeAdTime()) {
        DestroyBanner();
        return;
    }
    if (m_bannerLoadingOrShowing && !m_forceCheckForCrossPromoCounter) return;

    TBCrossPromotion::CrossPromotion::CrossPromotionDisplay* display = m_manager.GetCrossPromotionDisplay();
    // Copied because the member is cleared before the choice below needs it.
    const bool forced = m_forceCheckForCrossPromoCounter;
    if (display != nullptr && display->CanShowCrossPromotionBanner()) {
        // Takes the network banner away first. DestroyBanner also clears m_bannerLoadingOrShowing,
        // so the flag has to be set after it.
        if (m_bannerLoaded) DestroyBanner();
        m_bannerLoadingOrShowing = true;
        m_forceCheckForCrossPromoCounter = false;
        // Success leads back to LoadBanner to choose the next banner; failure leads to the reload
        // wait.
        display->ShowCrossPromotionBanner([this] { BannerDisplayedSuccess(); },
                                          [this] { FailedLoadCrossPromoBanner(); });
        return;
    }
    m_bannerLoadingOrShowing = true;
    m_forceCheckForCrossPromoCounter = false;
    if (forced) {
        // The network banner stays for another count-up.
        StartBannerCountDownTimer();
    } else if (AdsProviderBase* provider = m_manager.GetBannerAdsProvider()) {
        provider->LoadBanner();
    }
}

// Removes whichever banner shows, the cross-promotion one too when no
// network serves banners. Reload waits keep running.
void AdsBannerCycle::DestroyBanner() {
    if (AdsProviderBase* provider = m_manager.GetBannerAdsProvider()) provider->DestroyBanner();
    StopBannerCountDownTimer();
    m_bannerLoaded = false;
    if (auto* display = m_manager.GetCrossPromotionDisplay()) display->BannerDestroy();
    m_bannerLoadingOrShowing = false;
}

void AdsBannerCycle::SetBannerSize(AdsManager::BannerSize size) {
    if (AdsProviderBase* provider = m_manager.GetBannerAdsProvider()) provider->SetBannerSize(size);
}

void AdsBannerCycle::SetBannerPosition(AdsManager::BannerPosition position) {
    if (AdsProviderBase* provider = m_manager.GetBannerAdsProvider()) provider->SetBannerPosition(position);
}

void AdsBannerCycle::StartBannerCountDownTimer() {
    StopBannerCountDownTimer();
    m_bannerCountDownTimerRoutine = m_manager.StartRoutine(CountUpRoutine(this));
}

void AdsBannerCycle::StopBannerCountDownTimer() {
    if (!m_bannerCountDownTimerRoutine) return;
    m_manager.StopRoutine(m_bannerCountDownTimerRoutine);
    m_bannerCountDownTimerRoutine = {};
}

// Ends the current banner's turn rather than recording a display: it frees the loading flag,
// without which LoadBanner could return early, and chooses again.
void AdsBannerCycle::BannerDisplayedSuccess() {
    m_bannerLoadingOrShowing = false;
    StopBannerCountDownTimer();
    LoadBanner();
}

void AdsBannerCycle::FailedLoadCrossPromoBanner() { FailedLoadBanner(); }

void AdsBannerCycle::FailedLoadBanner() {
    m_bannerLoadingOrShowing = false;
    StartReloadWait();
}

// ---- waits ----

float AdsBannerCycle::ReloadWaitCapSeconds() {
    const auto ads = CurrentAdSettings();
    const int64_t cap = ads == nullptr ? TBGameSettings::GameSettings::AdSettings::DEFAULT_AD_RELOAD_WAIT_CAP
                                       : ads->GetAdReloadWaitCap();
    // The setting is in milliseconds: a cap of 30000 gives 30 seconds.
    return static_cast<float>(cap) / 1000.0f;
}

// A new wait replaces the last one started, so one chain of retries runs.
void AdsBannerCycle::StartReloadWait() {
    TBCore::Utils::RoutineHelper* carrier = TBCore::Utils::RoutineHelper::Instance();
    if (carrier == nullptr) return;
    carrier->Stop(m_bannerReloadWaitRoutine);
    m_bannerReloadWaitRoutine =
        carrier->Run(ReloadWaitRoutine(platform::Ref<AdsManager>(m_manager), this, m_adReloadTime));
}

platform::Routine AdsBannerCycle::ReloadWaitRoutine(platform::Ref<AdsManager> manager, AdsBannerCycle* self,
                                                    float seconds) {
    co_await platform::WaitForSeconds{seconds};
    // Holds the retry back while an advert is started. A manager that has gone also ends this
    // wait, and the check below then skips the call.
    platform::WaitUntil noAdvert{[manager] { return !manager || !manager->GetAdStarted(); }};
    co_await noAdvert;
    if (manager) self->OnReloadWaitOver();
}

void AdsBannerCycle::OnReloadWaitOver() {
    // Cleared before LoadBanner, since a failure inside it starts a new wait and would otherwise
    // stop the routine still running this call.
    m_bannerReloadWaitRoutine = {};
    m_firstTimeBannerInit = false;
    // Doubled before LoadBanner, so a failure inside it already waits longer. Starting at 10 with
    // a cap of 60, the waits are 10, 20, 40, 60 and 60. The inner maximum keeps a cap below the
    // starting time from shortening the wait.
    m_adReloadTime = std::min(m_adReloadTime * 2.0f, std::max(ReloadWaitCapSeconds(), AdsManager::AD_RELOAD_WAIT_TIME));
    LoadBanner();
}

platform::Routine AdsBannerCycle::CountUpRoutine(AdsBannerCycle* self) {
    const auto ads = CurrentAdSettings();
    if (ads == nullptr) co_return;
    const float seconds = static_cast<float>(ads->bannerCountUpTime) / 1000.0f;
    // With no settings or no positive time the count-up ends at once, and the network banner is
    // not timed out.
    if (seconds <= 0.0f) co_return;
    co_await platform::WaitForSeconds{seconds};
    self->OnCountUpOver();
}

void AdsBannerCycle::OnCountUpOver() {
    // Cleared first because BannerDisplayedSuccess stops the count-up by this handle, and this
    // call is still running inside that routine.
    m_bannerCountDownTimerRoutine = {};
    // Tells LoadBanner that a network banner is already up: if no cross-promotion banner can show,
    // it restarts the count-up instead of requesting another.
    m_forceCheckForCrossPromoCounter = true;
    BannerDisplayedSuccess();
}

// ---- the network's notifications ----

void AdsBannerCycle::OnBannerAdLoaded() {
    m_adReloadTime = AdsManager::AD_RELOAD_WAIT_TIME;
    m_bannerLoaded = true;
    // A banner may arrive after banners were switched off; it is removed instead of being left on
    // screen.
    if (!m_bannerAdsEnabled) {
        if (AdsProviderBase* provider = m_manager.GetBannerAdsProvider()) provider->DestroyBanner();
        m_bannerLoaded = false;
    }
    StartBannerCountDownTimer();
}

// A click adds to the report and sends an event, while presenting and dismissing only add to the
// report. Without a banner provider the mediator name is empty.
void AdsBannerCycle::OnBannerAdClicked() {
    Reports::AddSchema<AdBannerSchema>(MediatorOf(m_manager.GetBannerAdsProvider()), &AdSchema::SetInteractionClicked);
    Reports::SendEvent(Events::AD_BANNER_CLICKED);
}

void AdsBannerCycle::OnBannerAdScreenPresented() {
    Reports::AddSchema<AdBannerSchema>(MediatorOf(m_manager.GetBannerAdsProvider()), &AdSchema::SetInteractionShown);
}

void AdsBannerCycle::OnBannerAdScreenDismissed() {
    Reports::AddSchema<AdBannerSchema>(MediatorOf(m_manager.GetBannerAdsProvider()), &AdSchema::SetInteractionClosed);
    // Closing the banner's screen ends its turn early: the count-up stops and the next banner is
    // chosen.
    BannerDisplayedSuccess();
}

}  // namespace TBAds::Ads
