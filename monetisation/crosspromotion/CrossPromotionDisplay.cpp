/*
 * Turns a request for a cross-promotion slot into a pop-up, banner or ambient object, or refuses
 * it. A slot needs a location, looked up by name through the manager, and a template path from the
 * delegate, so Initialise has to run before anything can open. The CanShow calls are not plain
 * queries: through the location they reset or raise saved counters, so a caller asks once per
 * chance to show. Boot and ordinary interstitials both go through OpenInterstitial and share its
 * template, advert location and shown time. The cooldown built on that time is a separate question
 * that no other method here asks.
 */
#include "monetisation/crosspromotion/CrossPromotionDisplay.h"

#include <utility>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/facade/MarketAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/ui/PopUpBase.h"
#include "core/utils/time/TimeUtils.h"
#include "monetisation/crosspromotion/CrossPromotionLocation.h"
#include "monetisation/crosspromotion/CrossPromotionManager.h"
#include "monetisation/crosspromotion/CrossPromotionTypes.h"
#include "monetisation/crosspromotion/ui/CrossPromotionAmbient.h"
#include "monetisation/crosspromotion/ui/CrossPromotionBanner.h"
#include "monetisation/crosspromotion/ui/CrossPromotionInterstitialPopup.h"
#include "platform/device/Reachability.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Resources.h"
#include "platform/objects/Transform.h"
#include "platform/ui/Canvas.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"

namespace TBCrossPromotion::CrossPromotion {

namespace {

using TBCore::SaveData::BucketCrossPromotion;

bool IsOnline() {
    return platform::Reachability::GetInternetReachability() != platform::NetworkReachability::NotReachable;
}

bool OwnsNoAds() {
    const TBCore::Brolvane::MarketAccess* market = TBCore::Brolvane::Market();
    return market != nullptr && market->HasPurchasedNoAds();
}

// None and an empty name both leave the default standing, so a delegate cannot blank out a
// location's name.
void ReplaceWhenGiven(std::string& name, const std::optional<std::string>& given) {
    if (given.has_value() && !given->empty()) name = *given;
}

}  // namespace

// The defaults are written before the delegate is asked, so a second call with another delegate,
// or with none, leaves no name from the earlier one. The once-per-run boot flag and a standing
// banner are not touched.
void CrossPromotionDisplay::Initialise(IDelegate* del, CrossPromotionManager* manager) {
    m_delegate = del;
    m_crossPromotionManager = manager;
    m_crossPromotionInterstitialLocation = CrossPromotionTypes::INTERSTITIAL;
    m_crossPromotionBootInterstitialLocation = CrossPromotionTypes::BOOT_INTERS;
    m_crossPromotionBannerLocation = CrossPromotionTypes::BANNER;
    if (m_delegate == nullptr) return;
    ReplaceWhenGiven(m_crossPromotionInterstitialLocation, m_delegate->GetCrossPromotionInterstitialLocation());
    ReplaceWhenGiven(m_crossPromotionBootInterstitialLocation, m_delegate->GetCrossPromotionBootInterstitialLocation());
    ReplaceWhenGiven(m_crossPromotionBannerLocation, m_delegate->GetCrossPromotionBannerLocation());
}

CrossPromotionDisplay::LocationPtr CrossPromotionDisplay::Location(const std::string& name) const {
    if (m_crossPromotionManager == nullptr) return nullptr;
    return m_crossPromotionManager->GetLocationSettings(name);
}

// ---- interstitial ----

// The advert counter is asked last: it resets on a true answer, so it is
// consumed only when everything else let the advert through.
bool CrossPromotionDisplay::CanShowCrossPromotionInterstitial() {
    if (!IsOnline()) return false;
    const LocationPtr location = Location(m_crossPromotionInterstitialLocation);
    return location != nullptr && location->CanShow() && location->CanShow_AdsBetween();
}

// COOL_DOWN is in milliseconds and the division drops the remainder: 90500 gives 90, so a pop-up
// shown 90 seconds ago still counts as cooling down and one shown 91 seconds ago does not. With no
// saved time the elapsed time runs from 1970, so the first pop-up is not held back.
bool CrossPromotionDisplay::IsCrossPromotionCoolingDown() {
    const LocationPtr location = Location(m_crossPromotionInterstitialLocation);
    const int64_t cool = location != nullptr ? location->GetIntParam(CrossPromotionLocation::COOL_DOWN) / 1000 : 0;
    const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    const int64_t shownAt = core != nullptr ? core->GetLong(BucketCrossPromotion::INTERSTITITAL_SHOWN_TIMESTAMP, 0) : 0;
    const int64_t elapsed = TBCore::Utils::TimeUtils::GetEpochTimeSeconds() - shownAt;
    return elapsed <= cool;
}

// A caller is always handed back: when no pop-up opens, onFinish runs at once.
void CrossPromotionDisplay::ShowCrossPromotionInterstitial(std::function<void()> onFinish,
                                                           const std::string& location) {
    if (!OpenInterstitial(onFinish, location) && onFinish) onFinish();
}

// Takes the callback by reference and moves it only at ShowPopup, so the refusals before that
// point leave it with the caller.
bool CrossPromotionDisplay::OpenInterstitial(std::function<void()>& onFinish, const std::string& analyticsLocation) {
    if (m_delegate == nullptr) return false;
    const std::optional<std::string> path = m_delegate->GetTemplateCrossPromotionInterstitial();
    const LocationPtr location = Location(m_crossPromotionInterstitialLocation);
    if (!path.has_value() || location == nullptr) return false;
    auto* popUp = TBCore::UI::PopUpBase::ShowPopup<UI::CrossPromotionInterstitialPopup>(*path, std::move(onFinish));
    if (popUp == nullptr) return false;
    popUp->Init(location, analyticsLocation);
    // Stamped only once a pop-up exists, so a failed attempt starts no cooldown. The value is in
    // seconds, the unit IsCrossPromotionCoolingDown subtracts in.
    if (TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core()) {
        core->SetLong(BucketCrossPromotion::INTERSTITITAL_SHOWN_TIMESTAMP,
                      TBCore::Utils::TimeUtils::GetEpochTimeMills() / 1000);
    }
    return true;
}

void CrossPromotionDisplay::OtherInsterstitialShown() {
    if (const LocationPtr location = Location(m_crossPromotionInterstitialLocation)) {
        location->IncreaseAdsBetweenCounter();
    }
}

// ---- boot interstitial ----

// The boot location decides when; what shows is the interstitial location's.
bool CrossPromotionDisplay::TryShowBootPromotionInterstitial(std::function<void()> onFinish) {
    // Unlike ShowCrossPromotionInterstitial, this method does not run onFinish when it answers
    // false; the caller has to carry on by itself.
    if (m_delegate == nullptr || !m_delegate->GetTemplateCrossPromotionInterstitial().has_value()) return false;
    // These early refusals leave the flag unset, so a run that starts offline can still be offered
    // the boot pop-up once there is a connection.
    if (!IsOnline() || m_bootCrossPromoInterstititalRequested) return false;
    const bool noAdsGivesBootAds = TBCore::Brolvane::GameSettingsAccess::CurrentGroup(
                                       &TBGameSettings::GameSettings::GameSettings::crossPromotionSettings)
                                       ->noAdsGivesBootAds;
    if (OwnsNoAds() && !noAdsGivesBootAds) return false;
    const LocationPtr boot = Location(m_crossPromotionBootInterstitialLocation);
    // Set before the remaining checks, so getting this far uses up the run's offer even when
    // nothing opens.
    m_bootCrossPromoInterstititalRequested = true;
    if (boot == nullptr) return false;
    if (!boot->CanShow_BootsBetween()) return false;
    if (Location(m_crossPromotionInterstitialLocation) == nullptr) return false;
    return OpenInterstitial(onFinish, BOOT_ANALYTICS_LOCATION);
}

// ---- banner ----

bool CrossPromotionDisplay::CanShowCrossPromotionBanner() {
    // Offline players and no-ads owners are turned away before the counter, so those refusals add
    // nothing to it.
    if (!IsOnline() || OwnsNoAds()) return false;
    const LocationPtr location = Location(m_crossPromotionBannerLocation);
    if (location == nullptr) return false;
    if (location->CanShow() && location->CanShow_AdsBetween()) return true;
    // Reached both when the location cannot show and when its counter is short. With
    // ADS_BEFORE_FIRST at 2 and the counter at 0, two asks are refused and raise it to 2, and the
    // third is granted.
    location->IncreaseAdsBetweenCounter();
    return false;
}

// A banner that cannot be put up reports failed, so the banner cycle goes on.
void CrossPromotionDisplay::ShowCrossPromotionBanner(std::function<void()> displayed, std::function<void()> failed) {
    // The old banner goes first, so at most one stands, and it goes even when no new one can be
    // made. Its callbacks are not run here.
    BannerDestroy();
    UI::CrossPromotionBanner* banner = MakeBanner();
    if (banner == nullptr) {
        if (failed) failed();
        return;
    }
    m_crossPromotionBanner.Reset(banner);
    banner->Init(Location(m_crossPromotionBannerLocation), std::move(displayed), std::move(failed));
}

UI::CrossPromotionBanner* CrossPromotionDisplay::MakeBanner() const {
    if (m_delegate == nullptr) return nullptr;
    const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    platform::Canvas* canvas = core != nullptr ? core->GetCanvas().Get() : nullptr;
    const std::optional<std::string> path = m_delegate->GetTemplateCrossPromotionBanner();
    if (canvas == nullptr || !path.has_value()) return nullptr;
    platform::GameObject* instance = platform::Resources::Instantiate(*path, &canvas->GetGameObject());
    if (instance == nullptr) return nullptr;
    auto* banner = instance->GetComponent<UI::CrossPromotionBanner>();
    // Nothing would hold an object without the banner component, so BannerDestroy could not remove
    // it from the canvas later.
    if (banner == nullptr) platform::Destroy(*instance);
    return banner;
}

void CrossPromotionDisplay::BannerDestroy() {
    if (UI::CrossPromotionBanner* banner = m_crossPromotionBanner.Get()) platform::Destroy(banner->GetGameObject());
    m_crossPromotionBanner.Reset();
}

// ---- ambient ----

bool CrossPromotionDisplay::TryShowCrossPromotionAmbient(platform::Transform* containerTransform) {
    if (m_delegate == nullptr || m_crossPromotionManager == nullptr) return false;
    // The manager alone judges the ambient slot; the connection and no-ads helpers above are not
    // used for it.
    if (!m_crossPromotionManager->CanShowCrossPromotionAtLocation(CrossPromotionTypes::AMBIENT)) return false;
    const std::optional<std::string> path = m_delegate->GetTemplateCrossPromotionAmbient();
    if (!path.has_value()) return false;
    platform::GameObject* parent = containerTransform != nullptr ? &containerTransform->GetGameObject() : nullptr;
    platform::GameObject* instance = platform::Resources::Instantiate(*path, parent);
    if (instance == nullptr) return false;
    if (auto* ambient = instance->GetComponent<UI::CrossPromotionAmbient>()) {
        ambient->Init(Location(CrossPromotionTypes::AMBIENT), AMBIENT_ANALYTICS_LOCATION, {});
    }
    return true;
}

}  // namespace TBCrossPromotion::CrossPromotion
