// Decides, for each cross-promotion slot, whether an advert of the maker's
// other games may show now, and shows it: the boot interstitial (offered once
// per run), the interstitial that takes a network interstitial's place, the
// banner tried before a network banner, and the ambient view a screen places.
// The decisions rest on each location's saved counters. The interstitial and
// banner operations are virtual so the advert manager's tests can script a
// display.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/objects/Ref.h"

namespace platform {
class Transform;
}

namespace TBCrossPromotion::UI {
class CrossPromotionBanner;
}

namespace TBCrossPromotion::CrossPromotion {

class CrossPromotionManager;
class CrossPromotionLocation;

class CrossPromotionDisplay {
public:
    static constexpr const char* kTypeName = "TBCrossPromotion.CrossPromotion.CrossPromotionDisplay";
    // The analytics locations of the boot interstitial and the ambient view.
    static constexpr const char* BOOT_ANALYTICS_LOCATION = "boot";
    static constexpr const char* AMBIENT_ANALYTICS_LOCATION = "demo_loc";

    // What the scene's cross-promotion interface supplies: the hosts'
    // template paths (none: that slot never shows) and location names (none
    // or empty: the default name).
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual std::optional<std::string> GetTemplateCrossPromotionAmbient() const = 0;
        virtual std::optional<std::string> GetTemplateCrossPromotionInterstitial() const = 0;
        virtual std::optional<std::string> GetTemplateCrossPromotionBanner() const = 0;
        virtual std::optional<std::string> GetCrossPromotionInterstitialLocation() const = 0;
        virtual std::optional<std::string> GetCrossPromotionBootInterstitialLocation() const = 0;
        virtual std::optional<std::string> GetCrossPromotionBannerLocation() const = 0;
    };

    virtual ~CrossPromotionDisplay() = default;

    // Both outlive the display: the scene's interface (or none) and the
    // manager the start-up keeps for the process.
    void Initialise(IDelegate* del, CrossPromotionManager* manager);

    // Offered once per run; true when the boot interstitial opened. onFinish
    // runs when it closes and may be empty.
    bool TryShowBootPromotionInterstitial(std::function<void()> onFinish);
    // Places the ambient view under the container; true when placed (the
    // view decides itself whether it plays).
    bool TryShowCrossPromotionAmbient(platform::Transform* containerTransform);

    // The interstitial slot, asked before a network interstitial. A true
    // answer resets the location's advert counter.
    virtual bool CanShowCrossPromotionInterstitial();
    virtual bool IsCrossPromotionCoolingDown();
    // Calls onFinish once its pop-up has closed; nothing happens without the
    // template or the location.
    virtual void ShowCrossPromotionInterstitial(std::function<void()> onFinish, const std::string& location);
    // A network interstitial showed instead.
    virtual void OtherInsterstitialShown();

    // The banner slot, asked before a network banner; a refused banner
    // counts as another advert.
    virtual bool CanShowCrossPromotionBanner();
    // Calls displayed when its banner has played, failed when it cannot.
    virtual void ShowCrossPromotionBanner(std::function<void()> displayed, std::function<void()> failed);
    // Removes its banner, if any.
    virtual void BannerDestroy();

    const std::string& GetInterstitialLocationName() const { return m_crossPromotionInterstitialLocation; }
    const std::string& GetBootInterstitialLocationName() const { return m_crossPromotionBootInterstitialLocation; }
    const std::string& GetBannerLocationName() const { return m_crossPromotionBannerLocation; }

private:
    using LocationPtr = std::shared_ptr<CrossPromotionLocation>;

    LocationPtr Location(const std::string& name) const;
    // True when the pop-up opened; onFinish then belongs to it.
    bool OpenInterstitial(std::function<void()>& onFinish, const std::string& analyticsLocation);
    UI::CrossPromotionBanner* MakeBanner() const;

    IDelegate* m_delegate = nullptr;
    CrossPromotionManager* m_crossPromotionManager = nullptr;
    std::string m_crossPromotionInterstitialLocation = "Interstitial";
    std::string m_crossPromotionBootInterstitialLocation = "Boot";
    std::string m_crossPromotionBannerLocation = "Banner";
    bool m_bootCrossPromoInterstititalRequested = false;
    platform::Ref<UI::CrossPromotionBanner> m_crossPromotionBanner;
};

}  // namespace TBCrossPromotion::CrossPromotion
