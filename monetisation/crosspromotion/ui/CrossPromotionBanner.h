// The cross-promotion banner: plays one advert of its location on the core
// canvas, reports back once (played, or failed when it could not) and
// removes itself.
#pragma once

#include <functional>

#include "core/utils/behaviours/BaseBehaviour.h"
#include "monetisation/crosspromotion/ui/CrossPromotion.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"

namespace TBCrossPromotion::UI {

class CrossPromotionBanner : public platform::Cloneable<CrossPromotionBanner, TBCore::Utils::BaseBehaviour> {
public:
    static constexpr const char* kTypeName = "TBCrossPromotion.UI.CrossPromotionBanner";

    CrossPromotionBanner() = default;
    // A copy has the template's widget and none of the original's callbacks.
    CrossPromotionBanner(const CrossPromotionBanner& other)
        : Cloneable(other), m_crossPromotion(other.m_crossPromotion) {}

    void Init(CrossPromotionLocationPtr location, std::function<void()> callback, std::function<void()> failCallback);
    // Each runs the kept callback once, forgets the other and removes the
    // banner; when the advert cannot play at all both are called, in this
    // order, so played wins.
    void PlayedCallback();
    void FailCallback();
    // The player's tap on the banner.
    void PressedButton();

    void Start() override;

    static constexpr auto References() { return platform::ReferenceList(&CrossPromotionBanner::m_crossPromotion); }

    // Set by the template.
    platform::Ref<CrossPromotion> m_crossPromotion;

private:
    std::function<void()> m_playedCallback;
    std::function<void()> m_failCallback;
};

}  // namespace TBCrossPromotion::UI
