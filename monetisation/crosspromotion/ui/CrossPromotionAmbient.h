// The cross-promotion view inside a screen: plays its location's adverts one
// after another for as long as it stands, once the location's boots and the
// run time allow it, and tries again each time it is enabled.
#pragma once

#include <string>
#include <vector>

#include "monetisation/crosspromotion/ui/CrossPromotion.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace TBCrossPromotion::UI {

class CrossPromotionAmbient : public platform::Cloneable<CrossPromotionAmbient> {
public:
    static constexpr const char* kTypeName = "TBCrossPromotion.UI.CrossPromotionAmbient";

    CrossPromotionAmbient() = default;
    // A copy has the template's parts and has not started.
    CrossPromotionAmbient(const CrossPromotionAmbient& other)
        : Cloneable(other),
          m_crossPromotion(other.m_crossPromotion),
          m_visualDependencies(other.m_visualDependencies) {}

    void Init(CrossPromotionLocationPtr location, std::string analyticsLocation,
              std::vector<CrossPromotion::VisualDependency> visualDependencies);
    // The player's tap on the view.
    void PressedButton();

    void Start() override;
    void OnEnable() override;

    static constexpr auto References() {
        return platform::ReferenceList(&CrossPromotionAmbient::m_crossPromotion,
                                       &CrossPromotionAmbient::m_visualDependencies);
    }

    // Set by the template, or found on the view's own object.
    platform::Ref<CrossPromotion> m_crossPromotion;

private:
    void PlayWhenAllowed();

    CrossPromotionLocationPtr m_crossPromoLocation;
    std::string m_analyticsLocation;
    bool m_started = false;
    bool m_widgetGiven = false;
    std::vector<CrossPromotion::VisualDependency> m_visualDependencies;
};

}  // namespace TBCrossPromotion::UI
