// The cross-promotion interstitial: a pop-up that plays one advert of its
// location, with a close button that appears after the location's delay,
// counted down on real time. It closes itself when there is nothing to
// show, and reports itself gone as an advert that has shown.
#pragma once

#include <string>

#include "core/ui/PopUpBase.h"
#include "monetisation/crosspromotion/ui/CrossPromotion.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Graphics.h"

namespace TBCrossPromotion::UI {

class CrossPromotionInterstitialPopup
    : public platform::Cloneable<CrossPromotionInterstitialPopup, TBCore::UI::PopUpBase> {
public:
    static constexpr const char* kTypeName = "TBCrossPromotion.UI.CrossPromotionInterstitialPopup";

    CrossPromotionInterstitialPopup() = default;
    CrossPromotionInterstitialPopup(const CrossPromotionInterstitialPopup& other);

    // Called right after the pop-up opened.
    void Init(CrossPromotionLocationPtr location, const std::string& analitycsLocation);
    // The advert and the close button.
    void PressedAdd();
    void PressedX();

    std::string GetTypeName() const override { return kTypeName; }
    float GetCloseButtonTimer() const { return m_closeButtonTimer; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static constexpr auto References() {
        return platform::ReferenceList(&CrossPromotionInterstitialPopup::m_closeButtonTimerText,
                                       &CrossPromotionInterstitialPopup::m_closeButtonIconObject,
                                       &CrossPromotionInterstitialPopup::m_closeButtonTimerObject,
                                       &CrossPromotionInterstitialPopup::m_crossPromotion);
    }

    // Set by the template.
    platform::Ref<platform::Text> m_closeButtonTimerText;
    platform::Ref<platform::GameObject> m_closeButtonIconObject;
    platform::Ref<platform::GameObject> m_closeButtonTimerObject;
    platform::Ref<CrossPromotion> m_crossPromotion;

private:
    void ConfigureCloseButton(const CrossPromotionLocationPtr& location);
    void ShowCloseButtonTimer(bool show);
    void ShowRemainingSeconds();
    void SendTambleInterstialEvent(const std::string& eventName);

    std::string m_analyticsLocation;
    float m_closeButtonTimer = 0.0f;
    std::string m_locationName;
};

}  // namespace TBCrossPromotion::UI
