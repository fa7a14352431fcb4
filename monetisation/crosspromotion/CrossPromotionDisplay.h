// Shows the cross-promotion slots (boot interstitial, interstitial, banner,
// ambient). With no advert in the manager nothing can show: every attempt
// answers false and no slot is ever claimed, so the advert manager always
// goes to its network. The slot operations are virtual so a test can script
// a display that claims them.
#pragma once

#include <functional>
#include <string>

namespace platform {
class Transform;
}

namespace TBCrossPromotion::CrossPromotion {

class CrossPromotionManager;

class CrossPromotionDisplay {
public:
    static constexpr const char* kTypeName = "TBCrossPromotion.CrossPromotion.CrossPromotionDisplay";

    // What the scene's cross-promotion interface supplies.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
    };

    virtual ~CrossPromotionDisplay() = default;

    void Initialise(IDelegate* del, CrossPromotionManager* manager);

    // Each answers whether it showed; onFinish may be empty.
    bool TryShowBootPromotionInterstitial(std::function<void()> onFinish);
    bool TryShowCrossPromotionAmbient(platform::Transform* containerTransform);

    // The interstitial slot, asked before a network interstitial.
    virtual bool CanShowCrossPromotionInterstitial();
    virtual bool IsCrossPromotionCoolingDown();
    // Calls onFinish once its interstitial has gone.
    virtual void ShowCrossPromotionInterstitial(std::function<void()> onFinish, const std::string& location);
    // A network interstitial showed instead.
    virtual void OtherInsterstitialShown();

    // The banner slot, asked before a network banner.
    virtual bool CanShowCrossPromotionBanner();
    // Calls displayed when its banner is done, failed when it cannot show.
    virtual void ShowCrossPromotionBanner(std::function<void()> displayed, std::function<void()> failed);
    // Removes its banner, if any.
    virtual void BannerDestroy();

private:
    // Both outlive the display: the scene's interface and the manager the
    // start-up keeps for the process.
    IDelegate* m_delegate = nullptr;
    CrossPromotionManager* m_manager = nullptr;
};

}  // namespace TBCrossPromotion::CrossPromotion
