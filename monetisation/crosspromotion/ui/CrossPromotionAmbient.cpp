/*
 * Gates the ambient view's playback and passes taps on. Start and later enables run the same
 * check, which hides the widget, asks for a reachable network and a willing location, and only
 * then plays. Init has to come before Start, because without a location the check refuses and the
 * view stays hidden.
 */
#include "monetisation/crosspromotion/ui/CrossPromotionAmbient.h"

#include <utility>

#include "analytics/AnalyticsVocabulary.h"
#include "monetisation/crosspromotion/CrossPromotionLocation.h"
#include "monetisation/crosspromotion/ui/CrossPromotionAnalytics.h"
#include "platform/device/Reachability.h"
#include "platform/objects/GameObject.h"

namespace TBCrossPromotion::UI {

void CrossPromotionAmbient::Init(CrossPromotionLocationPtr location, std::string analyticsLocation,
                                 std::vector<CrossPromotion::VisualDependency> visualDependencies) {
    m_crossPromoLocation = std::move(location);
    m_analyticsLocation = std::move(analyticsLocation);
    m_visualDependencies = std::move(visualDependencies);
}

void CrossPromotionAmbient::Start() {
    PlayWhenAllowed();
    m_started = true;
}

void CrossPromotionAmbient::OnEnable() {
    // An enable that arrives before Start does nothing, as Start makes the first try itself.
    if (m_started) PlayWhenAllowed();
}

void CrossPromotionAmbient::PlayWhenAllowed() {
    if (!m_crossPromotion) m_crossPromotion.Reset(GetGameObject().GetComponent<CrossPromotion>());
    if (!m_crossPromotion) return;
    // Hidden before the checks, so a refusal on a later enable does not leave an earlier advert on
    // view.
    m_crossPromotion->Hide();
    if (platform::Reachability::GetInternetReachability() == platform::NetworkReachability::NotReachable) return;
    if (m_crossPromoLocation == nullptr || !m_crossPromoLocation->CanShow()) return;
    if (!m_crossPromoLocation->CanShow_BootsBetween() || !m_crossPromoLocation->CanShow_TimeBefore()) return;
    if (!m_widgetGiven) {
        // Set only once the checks have passed, so a try refused while offline keeps the
        // dependencies for the next enable. They are moved into the widget, so later tries skip
        // this block and just play.
        m_widgetGiven = true;
        m_crossPromotion->Initialize(m_crossPromoLocation, std::move(m_visualDependencies));
        m_visualDependencies.clear();
    }
    m_crossPromotion->PlayAd(nullptr, nullptr, true);
}

void CrossPromotionAmbient::PressedButton() {
    if (!m_crossPromotion) return;
    m_crossPromotion->PressedAdd();
    SendCrossPromotionEvent(TBAnalytics::Analytics::Events::AMBIENT_VIDEO_CLICK,
                            m_crossPromotion->GetCurrentAdAnalyticName(), m_analyticsLocation);
}

}  // namespace TBCrossPromotion::UI
