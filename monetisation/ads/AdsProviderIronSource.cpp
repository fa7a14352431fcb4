/*
 * Translates between the provider contract and the mediation SDK in both directions. Calls go
 * straight to the SDK agent, while SDK reports reach the Relays object, which calls the inherited
 * raisers. Preparing a kind registers the relay first and then goes through InitAdUnit, which
 * settles consent, fetches the key and initialises that one unit. Banner size and position are
 * only stored until LoadBanner sends them.
 */
#include "monetisation/ads/AdsProviderIronSource.h"

#include <optional>
#include <utility>

#include "core/utils/device/VendorID.h"
#include "monetisation/ads/AdsSdkConfig.h"
#include "platform/ads/AdMediationEventRelay.h"
#include "platform/frame/Log.h"
#include "platform/objects/GameObject.h"

namespace TBAds::Ads {

using platform::ads::AdError;
using platform::ads::AdPlacementInfo;
using platform::ads::AdUnit;

namespace {

// Copies the SDK's placement into the contract's own type, so subscribers do not depend on the
// SDK. The first two arguments are both names, so swapping them could go unnoticed by the
// compiler.
AdPlacement ToPlacement(const AdPlacementInfo& placement) {
    return AdPlacement(placement.placementName, placement.rewardName, placement.rewardAmount);
}

}  // namespace

// Each SDK report raises one contract event; the adapter adds no logic.
class AdsProviderIronSource::Relays final : public platform::ads::InterstitialListener,
                                            public platform::ads::RewardedVideoListener,
                                            public platform::ads::BannerListener {
public:
    explicit Relays(AdsProviderIronSource& provider) : m_provider(provider) {}

    void OnInterstitialAdReady() override { m_provider.OnInterstitialAdReady(); }
    void OnInterstitialAdLoadFailed(const AdError& error) override {
        m_provider.OnInterstitialAdLoadFailed(error.description);
    }
    void OnInterstitialAdShowSucceeded() override { m_provider.OnInterstitialAdShowSucceeded(); }
    void OnInterstitialAdShowFailed(const AdError& error) override {
        // The event has room for one text, so the code is folded in: code 5 with description "no
        // fill" becomes "5 : no fill". The load failure above passes the description alone.
        m_provider.OnInterstitialAdShowFailed(std::to_string(error.code) + " : " + error.description);
    }
    void OnInterstitialAdClicked() override { m_provider.OnInterstitialAdClicked(); }
    void OnInterstitialAdOpened() override { m_provider.OnInterstitialAdOpened(); }
    void OnInterstitialAdClosed() override { m_provider.OnInterstitialAdClosed(""); }

    void OnRewardedVideoAdOpened() override { m_provider.OnRewardedVideoAdOpened(); }
    void OnRewardedVideoAdClosed() override { m_provider.OnRewardedVideoAdClosed(); }
    void OnRewardedVideoAvailabilityChanged(bool available) override {
        m_provider.OnRewardedVideoAvailabilityChanged(available);
    }
    void OnRewardedVideoAdStarted() override { m_provider.OnRewardedVideoAdStarted(); }
    void OnRewardedVideoAdEnded() override { m_provider.OnRewardedVideoAdEnded(); }
    void OnRewardedVideoAdRewarded(const AdPlacementInfo& placement) override {
        m_provider.OnRewardedVideoAdRewarded(ToPlacement(placement));
    }
    void OnRewardedVideoAdShowFailed(const AdError& error) override {
        m_provider.OnRewardedVideoAdShowFailed(error.code, error.description);
    }
    void OnRewardedVideoAdClicked(const AdPlacementInfo& placement) override {
        m_provider.OnRewardedVideoAdClicked(ToPlacement(placement));
    }

    void OnBannerAdLoaded() override { m_provider.OnBannerAdLoaded(); }
    void OnBannerAdLoadFailed(const AdError& error) override { m_provider.OnBannerAdLoadFailed(error.description); }
    void OnBannerAdClicked() override { m_provider.OnBannerAdClicked(); }
    void OnBannerAdScreenPresented() override { m_provider.OnBannerAdScreenPresented(); }
    void OnBannerAdScreenDismissed() override { m_provider.OnBannerAdScreenDismissed(); }
    void OnBannerAdLeftApplication() override { m_provider.OnBannerAdLeftApplication(); }

private:
    AdsProviderIronSource& m_provider;
};

// The relay keeps a plain reference to this adapter, which is why the adapter cannot be copied and
// must outlive any report in progress.
AdsProviderIronSource::AdsProviderIronSource()
    : m_sdk(platform::ads::AdMediationSdk::Agent()), m_relays(std::make_shared<Relays>(*this)) {}

// The SDK holds the relays weakly, so it stops reaching this adapter here.
AdsProviderIronSource::~AdsProviderIronSource() = default;

// Calls back before returning, so the caller must be ready for the answer by then. An empty
// callback is skipped, since invoking an empty std::function throws.
void AdsProviderIronSource::CanUseProvider(const std::function<void(bool)>& canUseCallback) {
    if (canUseCallback) canUseCallback(true);
}

void AdsProviderIronSource::Init(platform::GameObject* parentObject) {
    // The user id is set before the null check, so the SDK gets it even without a scene object. No
    // advert unit is initialised here; that happens in the Deal methods.
    m_sdk->SetUserId(TBCore::Utils::VendorID::get());
    if (parentObject == nullptr) {
        platform::Log::Warning("AdsProviderIronSource: no scene object for the SDK's event relay; "
                               "its reports will not arrive");
        return;
    }
    parentObject->AddComponent<platform::ads::AdMediationEventRelay>();
}

void AdsProviderIronSource::DealInterstial() {
    // Registered before the unit is initialised, so a report raised during initialisation already
    // has a listener.
    m_sdk->AddInterstitialListener(m_relays);
    InitAdUnit(AdUnit::Interstitial);
}

void AdsProviderIronSource::DealRewards() {
    m_sdk->AddRewardedVideoListener(m_relays);
    InitAdUnit(AdUnit::RewardedVideo);
}

void AdsProviderIronSource::DealBanners() {
    m_sdk->AddBannerListener(m_relays);
    InitAdUnit(AdUnit::Banner);
}

// Playable queries and shows are not overridden either, so the base answers apply: available, and
// showing does nothing.
void AdsProviderIronSource::DealPlayable() {}

void AdsProviderIronSource::OnManagerDisabled() {}

std::string AdsProviderIronSource::GetProviderName() const { return PROVIDER_NAME; }

void AdsProviderIronSource::LoadInterstitial() {
    // Asks for a new advert only when none is waiting.
    if (!m_sdk->IsInterstitialReady()) m_sdk->LoadInterstitial();
}

bool AdsProviderIronSource::IsInterstitialReady() { return m_sdk->IsInterstitialReady(); }

void AdsProviderIronSource::ShowInterstitial(const std::string& location) {
    if (m_sdk->IsInterstitialReady()) {
        m_sdk->ShowInterstitial(location);
        return;
    }
    // With nothing ready this call only starts a load. The advert is not shown when it arrives, so
    // the caller has to ask again after the ready event.
    m_sdk->LoadInterstitial();
}

bool AdsProviderIronSource::IsInterstitialPlacementCapped(const std::string& location) {
    return m_sdk->IsInterstitialPlacementCapped(location);
}

bool AdsProviderIronSource::IsRewardedVideoAvailable(const std::string& location) {
    // A capped placement is unavailable even when a video is loaded. Without a location there is
    // no placement to check, and only general availability counts.
    if (!location.empty() && m_sdk->IsRewardedVideoPlacementCapped(location)) return false;
    return m_sdk->IsRewardedVideoAvailable();
}

void AdsProviderIronSource::ShowRewardedVideo(const std::string& location) { m_sdk->ShowRewardedVideo(location); }

void AdsProviderIronSource::OnAppPause(bool isPaused) { m_sdk->OnApplicationPause(isPaused); }

void AdsProviderIronSource::LoadBanner() {
    using platform::ads::BannerSize;
    // Stays empty for the large and smart sizes, so the SDK gets no placement for them. Standard
    // gives "REGULAR" and rectangle gives "RECTANGULAR".
    std::optional<std::string> placement;
    if (m_bannerSize == BannerSize::Standard) placement = REGULAR_PLACEMENT;
    if (m_bannerSize == BannerSize::Rectangle) placement = RECTANGULAR_PLACEMENT;
    m_sdk->LoadBanner(m_bannerSize, m_bannerPosition, placement);
}

// The SDK numbers its positions as the manager does.
void AdsProviderIronSource::SetBannerPosition(AdsManager::BannerPosition pos) {
    // The cast goes by number and nothing checks it, so reordering either enum would silently move
    // the banner.
    m_bannerPosition = static_cast<platform::ads::BannerPosition>(static_cast<int>(pos));
}

void AdsProviderIronSource::SetBannerSize(AdsManager::BannerSize size) {
    using platform::ads::BannerSize;
    // Sizes are matched by name, unlike positions. REGULAR and any value outside the enum end up
    // as Standard.
    switch (size) {
        case AdsManager::BannerSize::LARGE: m_bannerSize = BannerSize::Large; return;
        case AdsManager::BannerSize::RECTANGULAR: m_bannerSize = BannerSize::Rectangle; return;
        case AdsManager::BannerSize::SMART: m_bannerSize = BannerSize::Smart; return;
        case AdsManager::BannerSize::REGULAR: break;
    }
    m_bannerSize = BannerSize::Standard;
}

void AdsProviderIronSource::DestroyBanner() { m_sdk->DestroyBanner(); }

void AdsProviderIronSource::SetConsent(bool consented) {
    m_consented = consented;
    // Marks the answer as delivered, so InitAdUnit does not send it again. Later changes still
    // reach the SDK through this method.
    m_consentTold = true;
    m_sdk->SetConsent(consented);
}

// The SDK must never start without a consent answer: before the first
// initialise it hears the last one given, or no consent.
void AdsProviderIronSource::InitAdUnit(AdUnit adUnit) {
    // If DealInterstial runs before any answer, this sends false once; DealRewards then finds the
    // flag set and skips it. It comes before the key check, so consent is told even when no key is
    // found.
    if (!m_consentTold) SetConsent(m_consented);
    const std::optional<std::string> appKey = AdsSdkConfig::GetMediationAppKey();
    if (!appKey) {
        platform::Log::Error(std::string("AdsProviderIronSource: the mediation application key is missing or "
                                         "malformed; the ") +
                             platform::ads::Name(adUnit) + " unit is not initialised");
        return;
    }
    // Names a single unit, so kinds that were not prepared are not initialised from here.
    m_sdk->Init(*appKey, {adUnit});
}

}  // namespace TBAds::Ads
