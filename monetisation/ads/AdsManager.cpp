/*
 * Carries an interstitial request from admission to its end and keeps the adapters, switches and
 * subscriptions around it. Start-up subscribes to the provider events first and then begins a
 * check per advert kind; each answer is turned into an adapter that is initialised once and told
 * which kind to serve. A network request is pending while its callback is stored, and a provider
 * event or the time-out ends it through CallInterstitialCallback. Clearing the showing flag there
 * makes later show, open, close and failure reports of that request fall away. Market events
 * recompute the no-ads switch and ask for the banner again.
 */
#include "monetisation/ads/AdsManager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/facade/GameSettingsAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/tamble/Tamble.h"
#include "core/utils/behaviours/RoutineHelper.h"
#include "core/utils/time/TimeUtils.h"
#include "monetisation/ads/AdEvents.h"
#include "monetisation/ads/AdsBannerCycle.h"
#include "monetisation/ads/AdsCheckCanShow.h"
#include "monetisation/ads/AdsProviderBase.h"
#include "monetisation/ads/AdsProviderChecker.h"
#include "monetisation/ads/AdsProviderIronSource.h"
#include "monetisation/ads/AdsReports.h"
#include "monetisation/ads/AdsRewardedVideo.h"
#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "monetisation/market/MarketEvents.h"
#include "platform/frame/Log.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsExtensions.h"
#include "settings/gdpr/GDPREvents.h"
#include "settings/gdpr/GDPRManager.h"

namespace TBAds::Ads {

namespace {

using TBAnalytics::Analytics::AdInterstitialSchema;
using TBAnalytics::Analytics::AdSchema;
using TBAnalytics::Analytics::Events;
using TBAnalytics::Analytics::Params;
using TBGameSettings::GameSettings::AdSettings;

std::shared_ptr<TBGameSettings::GameSettings::GameSettings> CurrentSettings() {
    const TBCore::Brolvane::GameSettingsAccess* access = TBCore::Brolvane::GameSettings();
    return access == nullptr ? nullptr : access->GetGameSettings();
}

// Null when any link is missing; the callers then fall back on the defaults declared in
// AdSettings.
std::shared_ptr<AdSettings> CurrentAdSettings() {
    const auto settings = CurrentSettings();
    return settings == nullptr ? nullptr : settings->GetAdSettings();
}

// Not in the shared vocabulary: only this event carries it.
constexpr const char* ADS_PROVIDER_ERROR = "ads_provider_error";

// An absent list becomes an empty vector, which InitProviders takes as no check for that kind. A
// null entry keeps its place as an empty name.
std::vector<std::string> NamesOf(const TBServer::Requests::ServerArray<TBServer::Requests::ServerString>& list) {
    std::vector<std::string> names;
    if (!list) return names;
    for (const auto& name : *list) names.push_back(name.value_or(""));
    return names;
}

}  // namespace

// Both parts receive the manager while it is still being constructed, so their constructors must
// not use members that are declared after them.
AdsManager::AdsManager()
    : m_rewardedVideo(std::make_unique<AdsRewardedVideo>(*this)), m_bannerCycle(std::make_unique<AdsBannerCycle>(*this)) {}

// Defined here because the header only forward-declares the owned types, and unique_ptr needs the
// complete type to delete them.
AdsManager::~AdsManager() = default;

void AdsManager::RaiseGuarded(const char* eventName, const std::function<void()>& raise) {
    try {
        raise();
    } catch (const std::exception& error) {
        platform::Log::Error(std::string(kTypeName) + ": a subscriber of " + eventName + " failed: " + error.what());
    } catch (...) {
        // Catches what does not derive from std::exception, so nothing thrown by a subscriber
        // leaves this method.
        platform::Log::Error(std::string(kTypeName) + ": a subscriber of " + eventName + " failed");
    }
}

// ---- start-up ----

void AdsManager::Initialise(IDelegate* del) {
    m_adsCheckCanShow = std::make_unique<AdsCheckCanShow>();
    // Kept as a raw pointer without ownership, so the delegate has to outlive its use by the
    // manager.
    m_delegate = del;
    m_canTrack = TBGDPR::GDPR::GDPREvents::DelayedGDPRCanTrackEvent.Subscribe(
        [this](bool canTrack) { GRPREvents_CanTrackEvent(canTrack); });

    // Emptied before filling, so a second Initialise does not leave two handlers for one event.
    // All listeners stand before InitProviders runs, and an event raised while an adapter is being
    // initialised is therefore heard.
    m_providerSubscriptions.clear();
    SubscribeToInterstitialEvents();
    m_bannerCycle->SubscribeToProviderEvents(m_providerSubscriptions);
    m_rewardedVideo->SubscribeToProviderEvents(m_providerSubscriptions);

    using TBMarket::Events::MarketEvents;
    m_marketSubscriptions.clear();
    m_marketSubscriptions.push_back(MarketEvents::ProductsFetched.Subscribe([this] { OnMarketChanged(); }));
    m_marketSubscriptions.push_back(MarketEvents::InventoryFetched.Subscribe([this] { OnMarketChanged(); }));
    m_marketSubscriptions.push_back(MarketEvents::ProductPurchased.Subscribe([this] { OnMarketChanged(); }));

    InitProviders();
}

void AdsManager::SetCrossPromotionDisplay(
    std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay> display) {
    m_crossPromotionCheckCanShow = std::move(display);
}

void AdsManager::SetGDPRManager(std::shared_ptr<TBGDPR::GDPR::GDPRManager> gdprManager) {
    m_gdprManager = std::move(gdprManager);
    // The checker exists only after Initialise, which does not pass a stored manager on. Called
    // earlier, this would leave the checker without consent information and the cooldown at its
    // base value.
    if (m_adsCheckCanShow != nullptr) m_adsCheckCanShow->SetGDPRManager(m_gdprManager);
}

void AdsManager::LoadInterstitial() {
    if (m_interstitialAdsProvider != nullptr) m_interstitialAdsProvider->LoadInterstitial();
}

void AdsManager::DoOnApplicationPause(bool isPaused) {
    // The list holds each adapter once, so one that serves several kinds is told of the pause a
    // single time.
    for (AdsProviderBase* provider : m_allProviders) provider->OnAppPause(isPaused);
}

void AdsManager::Start() { ConfigureAdsEnabled(); }

void AdsManager::OnEnable() {
    for (AdsProviderBase* provider : m_allProviders) provider->OnManagerEnabled();
}

void AdsManager::OnDisable() {
    for (AdsProviderBase* provider : m_allProviders) provider->OnManagerDisabled();
}

void AdsManager::OnDestroy() { m_marketSubscriptions.clear(); }

void AdsManager::OnMarketChanged() {
    // The switch is brought up to date before the banner is asked for, so a purchase of no-ads has
    // already taken effect by then.
    ConfigureAdsEnabled();
    LoadBanner();
}

// ---- the choice of providers ----

void AdsManager::InitProviders() {
    using TBGameSettings::GameSettings::GameSettingsExtensions;
    const auto waterfall = GameSettingsExtensions::GetAdPlacementProviderWaterfallSettings(CurrentSettings());
    // Without a waterfall no check begins and no provider is chosen here. While the interstitial
    // provider is null, TryToShowInterstitial goes straight to the caller's callback.
    if (waterfall == nullptr) return;
    auto begin = [](std::unique_ptr<AdsProviderChecker>& checker, const std::vector<std::string>& names,
                    AdsProviderChecker::ProviderAvailableCallback report) {
        if (names.empty()) return;
        // The checker is stored in its field before the checks begin, so it is already owned if an
        // answer arrives during the call. A kind with no names gets no checker.
        checker = std::make_unique<AdsProviderChecker>();
        checker->BeginProviderChecks(names, std::move(report));
    };
    begin(m_interstitalAdsProviderChecker, NamesOf(waterfall->interstitial),
          [this](const std::string& provider) { InterstitialProviderAvailableCallback(provider); });
    begin(m_rewardAdsProviderChecker, NamesOf(waterfall->reward),
          [this](const std::string& provider) { RewardProviderAvailableCallback(provider); });
    begin(m_bannerAdsProviderChecker, NamesOf(waterfall->banner),
          [this](const std::string& provider) { BannerProviderAvailableCallback(provider); });
    begin(m_playableAdsProviderChecker, NamesOf(waterfall->playable),
          [this](const std::string& provider) { PlayableProviderAvailableCallback(provider); });
}

// The four callbacks follow the same order: pick the adapter, initialise it if it is new, then
// tell it to deal with this kind. Init has to come first, and the Deal call is made for each kind
// even when the adapter was initialised for another one.
void AdsManager::InterstitialProviderAvailableCallback(const std::string& provider) {
    ClasifyPlacementProvider(m_interstitialAdsProvider, provider);
    AddProviderAndInit(m_interstitialAdsProvider);
    if (m_interstitialAdsProvider != nullptr) m_interstitialAdsProvider->DealInterstial();
}

void AdsManager::RewardProviderAvailableCallback(const std::string& provider) {
    ClasifyPlacementProvider(m_rewardAdsProvider, provider);
    AddProviderAndInit(m_rewardAdsProvider);
    if (m_rewardAdsProvider != nullptr) m_rewardAdsProvider->DealRewards();
}

void AdsManager::BannerProviderAvailableCallback(const std::string& provider) {
    ClasifyPlacementProvider(m_bannerAdsProvider, provider);
    AddProviderAndInit(m_bannerAdsProvider);
    if (m_bannerAdsProvider != nullptr) m_bannerAdsProvider->DealBanners();
}

void AdsManager::PlayableProviderAvailableCallback(const std::string& provider) {
    ClasifyPlacementProvider(m_playableAdsProvider, provider);
    AddProviderAndInit(m_playableAdsProvider);
    if (m_playableAdsProvider != nullptr) m_playableAdsProvider->DealPlayable();
}

// One adapter object for every kind that names it.
void AdsManager::ClasifyPlacementProvider(AdsProviderBase*& providerObject, const std::string& providerName) {
    // A name without an adapter clears the pointer, even if an earlier answer had set it, and the
    // callers then skip the Deal call.
    if (providerName != AdsProviderIronSource::PROVIDER_NAME) {
        providerObject = nullptr;
        return;
    }
    // Made on first use and then shared. If interstitials and banners both name it, there is one
    // object, one Init and two Deal calls.
    if (m_ironsourceProvider == nullptr) m_ironsourceProvider = std::make_unique<AdsProviderIronSource>();
    providerObject = m_ironsourceProvider.get();
}

void AdsManager::AddProviderAndInit(AdsProviderBase* providerBase) {
    if (providerBase == nullptr) return;
    if (std::find(m_allProviders.begin(), m_allProviders.end(), providerBase) != m_allProviders.end()) return;
    // Added before Init, so anything that Init triggers and that comes back here finds the adapter
    // registered and does not initialise it twice.
    m_allProviders.push_back(providerBase);
    providerBase->Init(&GetGameObject());
}

// ---- interstitials ----

bool AdsManager::CanShowIntersitial(const std::string& location) {
    if (m_interstitialAdsProvider == nullptr || m_adsCheckCanShow == nullptr) return false;
    if (!m_adsCheckCanShow->CanShowInterstitialAtLocation(location)) return false;
    if (!m_adsEnabled || DoesUserHaveFreeAdTime()) return false;
    if (!m_interstitialAdsProvider->IsInterstitialReady()) return false;
    return !m_interstitialAdsProvider->IsInterstitialPlacementCapped(location);
}

bool AdsManager::IsInterstitialReady() {
    return m_interstitialAdsProvider != nullptr && m_interstitialAdsProvider->IsInterstitialReady();
}

// A request that comes while a network interstitial is pending is handed
// back at once, so the caller's flow goes on.
void AdsManager::TryToShowInterstitial(const std::string& location, std::function<void()> onFinish) {
    if (m_interstitialCallback) {
        if (onFinish) onFinish();
        return;
    }
    // The pacing, the no-ads switch, the free window and the placement cap gate cross promotions
    // as well as network adverts. The cap is not asked for an empty location.
    const bool admitted = m_interstitialAdsProvider != nullptr && m_adsEnabled && m_adsCheckCanShow != nullptr &&
                          m_adsCheckCanShow->CanShowInterstitialAtLocation(location) && !DoesUserHaveFreeAdTime() &&
                          (location.empty() || !m_interstitialAdsProvider->IsInterstitialPlacementCapped(location));
    if (admitted) {
        m_currentInterstitialLocation = location;
        auto* display = m_crossPromotionCheckCanShow.get();
        // An available cross promotion goes before a loaded network interstitial, which is then
        // not shown by this request.
        const bool crossPromotion = display != nullptr && display->CanShowCrossPromotionInterstitial() &&
                                    !display->IsCrossPromotionCoolingDown();
        const bool loaded = m_interstitialAdsProvider->IsInterstitialReady();
        // Asked for even when a cross promotion is about to fill this request, so that a network
        // interstitial can be ready for a later one.
        if (!loaded) m_interstitialAdsProvider->LoadInterstitial();
        if (crossPromotion || loaded) {
            if (crossPromotion) {
                // The display takes over the callback. The manager's own callback field stays
                // empty and no time-out runs, so this does not count as a pending network request.
                display->ShowCrossPromotionInterstitial(std::move(onFinish), location);
            } else {
                // A caller without a callback gets an empty one, because a filled field is what
                // marks a request as pending. Left null, the next request would not be turned back
                // at the top of this method.
                m_interstitialCallback = onFinish ? std::move(onFinish) : [] {};
                m_interstitialShowing = true;
                const uint64_t showId = ++m_interstitialShowId;
                const auto ads = CurrentAdSettings();
                // The setting is in milliseconds and the routine waits in seconds, so 45000
                // becomes 45.0.
                const int64_t timeOut =
                    ads != nullptr ? ads->GetInterstitialTimeOut() : AdSettings::DEFAULT_INTERSTITIAL_TIME_OUT;
                if (auto* carrier = TBCore::Utils::RoutineHelper::Instance()) {
                    carrier->Stop(m_interstitialTimeOutRoutine);
                    m_interstitialTimeOutRoutine = carrier->Run(InterstitialTimeOutRoutine(
                        platform::Ref<AdsManager>(*this), static_cast<float>(timeOut) / 1000.0f, showId));
                }
                // Called after the callback, the flag and the time-out are in place, so a provider
                // that reports the end during this very call finds a complete request to close.
                m_interstitialAdsProvider->ShowInterstitial(location);
                if (display != nullptr) display->OtherInsterstitialShown();
            }
            RaiseGuarded("AdStartedShow", [] { AdEvents::SendAdStartedShowEvent(); });
            return;
        }
    }
    // Reached both by refused requests and by admitted ones with nothing to show. The report goes
    // out before the callback can start anything new.
    SendInterstitialNotLoadedWhenDue(location);
    if (onFinish) onFinish();
}

// Asks the admission conditions again, so that a request held back by pacing, the no-ads switch or
// the free window is not reported as a missing advert.
void AdsManager::SendInterstitialNotLoadedWhenDue(const std::string& location) {
    if (m_adsCheckCanShow == nullptr || m_interstitialAdsProvider == nullptr) return;
    if (!m_adsCheckCanShow->CanShowInterstitialAtLocation(location) || !m_adsEnabled || DoesUserHaveFreeAdTime()) {
        return;
    }
    if (m_interstitialAdsProvider->IsInterstitialReady()) return;
    Reports::SendLocationEvent(Events::AD_INTERSTITIAL_NOT_LOADED, location);
}

// The callback leaves its field before it runs, so a request it makes is
// judged as a new one.
void AdsManager::CallInterstitialCallback() {
    m_interstitialShowing = false;
    if (auto* carrier = TBCore::Utils::RoutineHelper::Instance()) carrier->Stop(m_interstitialTimeOutRoutine);
    m_interstitialTimeOutRoutine = {};
    std::function<void()> callback = std::move(m_interstitialCallback);
    // A moved-from std::function has an unspecified state, so the field is emptied explicitly;
    // otherwise it might still look like a pending request.
    m_interstitialCallback = nullptr;
    if (!callback) return;
    // A throwing callback is only logged, so the caller's remaining steps, such as the next load
    // and the reports, still run.
    try {
        callback();
    } catch (const std::exception& error) {
        platform::Log::Error(std::string(kTypeName) + ": the interstitial callback failed: " + error.what());
    } catch (...) {
        platform::Log::Error(std::string(kTypeName) + ": the interstitial callback failed");
    }
}

platform::Routine AdsManager::InterstitialTimeOutRoutine(platform::Ref<AdsManager> self, float seconds,
                                                         uint64_t showId) {
    co_await platform::WaitForSecondsRealtime{seconds};
    // The manager may be gone after the wait, so the reference is tested before anything is read
    // through it.
    if (self && self->m_interstitialShowing && self->m_interstitialShowId == showId) self->EndInterstitialOnTimeOut();
}

// The network never said how its interstitial ended: the request is ended
// here, and whatever it reports about it later is not heard.
void AdsManager::EndInterstitialOnTimeOut() {
    // This runs inside the time-out routine itself. Dropping the handle first keeps the Stop in
    // CallInterstitialCallback from being aimed at the routine that is executing.
    m_interstitialTimeOutRoutine = {};
    platform::Log::Warning(std::string(kTypeName) + ": the interstitial at \"" + m_currentInterstitialLocation +
                           "\" never reported its end; it is ended");
    m_adStarted = false;
    CallInterstitialCallback();
    RaiseGuarded("AdFailedShow", [] { AdEvents::SendAdFailedShowEvent(); });
}

// The events belong to the provider base class and not to one adapter, so they can be subscribed
// to before any provider is chosen.
void AdsManager::SubscribeToInterstitialEvents() {
    using P = AdsProviderBase;
    auto& into = m_providerSubscriptions;
    into.push_back(P::OnInterstitialAdReadyEvent.Subscribe([this] { OnInterstitialAdReady(); }));
    into.push_back(P::OnInterstitialAdLoadFailedEvent.Subscribe(
        [this](const std::string& error) { OnInterstitialAdLoadFailed(error); }));
    into.push_back(P::OnInterstitialAdShowSucceededEvent.Subscribe([this] { OnInterstitialAdShowSucceeded(); }));
    into.push_back(P::OnInterstitialAdShowFailedEvent.Subscribe(
        [this](const std::string& error) { OnInterstitialAdShowFailed(error); }));
    into.push_back(P::OnInterstitialAdClickedEvent.Subscribe([this] { OnInterstitialAdClicked(); }));
    into.push_back(P::OnInterstitialAdOpenedEvent.Subscribe([this] { OnInterstitialAdOpened(); }));
    into.push_back(P::OnInterstitialAdClosedEvent.Subscribe(
        [this](const std::string& adUnit) { OnInterstitialAdClosed(adUnit); }));
}

void AdsManager::OnInterstitialAdReady() {
    // A successful load ends the growth of the waits, and the next failure starts again from the
    // shortest one.
    m_interstitialReloadTime = AD_RELOAD_WAIT_TIME;
    AdEvents::SendInterstitialAdAvailabilityEvent(true);
}

// A load that fails while a request waits for it ends that request.
void AdsManager::OnInterstitialAdLoadFailed(const std::string& /*error*/) {
    if (m_interstitialShowing) CallInterstitialCallback();
    StartInterstitialReloadWait();
}

// One retry chain at a time: a failure while a retry waits leaves that wait.
void AdsManager::StartInterstitialReloadWait() {
    if (m_interstitialReloadRoutine) return;
    TBCore::Utils::RoutineHelper* carrier = TBCore::Utils::RoutineHelper::Instance();
    // Without a carrier no retry is planned, and the stored wait is left as it was because it has
    // not been used.
    if (carrier == nullptr) return;
    const float seconds = m_interstitialReloadTime;
    const auto ads = CurrentAdSettings();
    const float cap = static_cast<float>(ads != nullptr ? ads->GetAdReloadWaitCap()
                                                        : AdSettings::DEFAULT_AD_RELOAD_WAIT_CAP) / 1000.0f;
    // Sets the wait for the next failure; this one uses the value read above. With a cap of 30 s
    // the waits run 5, 10, 20, 30, 30. The inner max keeps a cap below 5 s, such as 2 s, from
    // shortening the wait to less than the starting value.
    m_interstitialReloadTime = std::min(seconds * 2.0f, std::max(cap, AD_RELOAD_WAIT_TIME));
    m_interstitialReloadRoutine = carrier->Run(InterstitialReloadRoutine(platform::Ref<AdsManager>(*this), seconds));
}

platform::Routine AdsManager::InterstitialReloadRoutine(platform::Ref<AdsManager> self, float seconds) {
    co_await platform::WaitForSeconds{seconds};
    if (!self) co_return;
    // Cleared before the load, because a load that fails at once comes back to
    // StartInterstitialReloadWait, which would do nothing while the handle is still set and so end
    // the chain.
    self->m_interstitialReloadRoutine = {};
    if (self->m_interstitialAdsProvider != nullptr) self->m_interstitialAdsProvider->LoadInterstitial();
}

void AdsManager::OnInterstitialAdShowSucceeded() {
    if (!m_interstitialShowing) return;
    Reports::SendLocationEvent(Events::AD_INTERSTITIAL_DISPLAYED, m_currentInterstitialLocation);
}

void AdsManager::OnInterstitialAdShowFailed(const std::string& error) {
    if (!m_interstitialShowing) return;
    CallInterstitialCallback();
    // After a failed show the next load is asked for at once; the growing wait is used for failed
    // loads only.
    if (m_interstitialAdsProvider != nullptr) m_interstitialAdsProvider->LoadInterstitial();
    Reports::SendLocationEvent(Events::AD_INTERSTITIAL_SHOW_FAILED, m_currentInterstitialLocation,
                               ADS_PROVIDER_ERROR, error);
    m_adStarted = false;
    RaiseGuarded("AdFailedShow", [] { AdEvents::SendAdFailedShowEvent(); });
}

// Unlike the show, open and close handlers this one does not need a pending request, so the
// provider is tested for null and an empty name is reported without one.
void AdsManager::OnInterstitialAdClicked() {
    Reports::AddSchema<AdInterstitialSchema>(m_interstitialAdsProvider != nullptr
                                                 ? m_interstitialAdsProvider->GetProviderName()
                                                 : std::string(),
                                             &AdSchema::SetInteractionClicked);
    Reports::SendLocationEvent(Events::AD_INTERSTITIAL_CLICKED, m_currentInterstitialLocation);
}

void AdsManager::OnInterstitialAdOpened() {
    if (!m_interstitialShowing) return;
    Reports::AddSchema<AdInterstitialSchema>(m_interstitialAdsProvider->GetProviderName(),
                                             &AdSchema::SetInteractionShown);
    m_adStarted = true;
}

void AdsManager::OnInterstitialAdClosed(const std::string& /*adUnit*/) {
    if (!m_interstitialShowing) return;
    Reports::AddSchema<AdInterstitialSchema>(m_interstitialAdsProvider->GetProviderName(),
                                             &AdSchema::SetInteractionClosed);
    m_adStarted = false;
    using TBCore::SaveData::BucketUseStats;
    // Counted before the callback, so code that the callback runs already reads the new total. A
    // request that timed out does not get here and is not counted.
    Tamble::SetInt(BucketUseStats::INTERSTITIALS_WATCHED, Tamble::GetInt(BucketUseStats::INTERSTITIALS_WATCHED, 0) + 1);
    CallInterstitialCallback();
    m_interstitialAdsProvider->LoadInterstitial();
    const std::string location = m_currentInterstitialLocation;
    Reports::SendLocationEvent(Events::AD_INTERSTITIAL_CLOSED, location);
    // AdsCheckCanShow listens to this event, so the global and the location cooldown start when
    // the interstitial closes and not when it opens.
    RaiseGuarded("InterstitialAdShown", [&location] { AdEvents::SendInterstitialAdShownEvent(location); });
    RaiseGuarded("AdShown", [&location] { AdEvents::SendAdShownEvent(location); });
}

// ---- rewarded and playable videos ----

bool AdsManager::CanShowUserRequestedAd(const std::string& location) {
    return m_rewardedVideo->CanShowUserRequestedAd(location);
}

void AdsManager::ShowUserRequestedAd(const std::string& location, std::function<void(VideoResult)> onFinish) {
    m_rewardedVideo->ShowUserRequestedAd(location, std::move(onFinish));
}

void AdsManager::RetryRewardVideo() { m_rewardedVideo->RetryRewardVideo(); }

void AdsManager::KillRewardAdBlocker() { m_rewardedVideo->KillRewardAdBlocker(); }

bool AdsManager::CanShowPlayableAd(const std::string& location) { return m_rewardedVideo->CanShowPlayableAd(location); }

void AdsManager::ShowPlayableAd(std::function<void(VideoResult)> onFinish, const std::string& location) {
    m_rewardedVideo->ShowPlayableAd(std::move(onFinish), location);
}

// ---- banners ----

void AdsManager::EnableBannerAds(bool enabled) { m_bannerCycle->EnableBannerAds(enabled); }
// Besides direct calls, this runs after market events, after a grant of free time and when the
// free window is found to be over.
void AdsManager::LoadBanner() { m_bannerCycle->LoadBanner(); }
void AdsManager::DestroyBanner() { m_bannerCycle->DestroyBanner(); }
void AdsManager::SetBannerSize(BannerSize size) { m_bannerCycle->SetBannerSize(size); }
void AdsManager::SetBannerSizeToRegular() { SetBannerSize(BannerSize::REGULAR); }
void AdsManager::SetBannerSizeToRectangular() { SetBannerSize(BannerSize::RECTANGULAR); }
void AdsManager::SetBannerPosition(BannerPosition position) { m_bannerCycle->SetBannerPosition(position); }
void AdsManager::StartBannerCountDownTimer() { m_bannerCycle->StartBannerCountDownTimer(); }
void AdsManager::StopBannerCountDownTimer() { m_bannerCycle->StopBannerCountDownTimer(); }
void AdsManager::BannerDisplayedSuccess() { m_bannerCycle->BannerDisplayedSuccess(); }
void AdsManager::FailedLoadCrossPromoBanner() { m_bannerCycle->FailedLoadCrossPromoBanner(); }
void AdsManager::FailedLoadBanner() { m_bannerCycle->FailedLoadBanner(); }
bool AdsManager::AreBannerAdsEnabled() const { return m_bannerCycle->AreBannerAdsEnabled(); }

// ---- the free no-ads window ----

bool AdsManager::DoesUserHaveFreeAdTime() {
    if (m_freeNoAdsEndTime <= 0) return false;
    if (TBCore::Utils::TimeUtils::GetEpochTimeMills() > m_freeNoAdsEndTime) {
        // Reset before the banner is loaded, so a check made during the load sees no window and
        // does not come back into this branch.
        m_freeNoAdsEndTime = 0;
        LoadBanner();
        return false;
    }
    return true;
}

void AdsManager::GiveFreeNoAdsTime(int64_t timeToAdd) {
    // With no window open the time counts from now, otherwise it is added to the stored end. At
    // 1000000, a grant of 60000 ends at 1060000, and a second one moves the end to 1120000.
    if (m_freeNoAdsEndTime <= 0) m_freeNoAdsEndTime += TBCore::Utils::TimeUtils::GetEpochTimeMills();
    m_freeNoAdsEndTime += timeToAdd;
    LoadBanner();
}

// ---- no-ads and consent ----

void AdsManager::ConfigureAdsEnabled() {
    const bool owned = Tamble::HasPurchasedNoAds();
    // Derived from ownership alone, so a value given to SetAdsEnabled lasts only until the next
    // call here, for example on a market event.
    m_adsEnabled = !owned;
    if (owned) DestroyBanner();
}

void AdsManager::SetAdsEnabled(bool enabled) {
    m_adsEnabled = enabled;
    // Switching off removes the banner at once; switching on only sets the flag and loads nothing.
    if (!enabled) DestroyBanner();
}

// A provider that throws ends the hand-over; the answer is given again at
// the next consent evaluation.
void AdsManager::GRPREvents_CanTrackEvent(bool canTrack) {
    try {
        // An adapter gets the answer once, however many advert kinds it serves.
        for (AdsProviderBase* provider : m_allProviders) provider->SetConsent(canTrack);
    } catch (...) {
    }
}

}  // namespace TBAds::Ads
