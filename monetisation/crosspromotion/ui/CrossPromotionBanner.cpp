/*
 * Runs a banner from its set-up to its removal. Init hands the location to the widget and keeps
 * the two callbacks, so it must run before Start, which begins the playback. The widget's answer
 * then comes back through one of the two callback methods, which end by destroying the banner's
 * object.
 */
#include "monetisation/crosspromotion/ui/CrossPromotionBanner.h"

#include <utility>

#include "analytics/AnalyticsVocabulary.h"
#include "monetisation/crosspromotion/ui/CrossPromotionAnalytics.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"

namespace TBCrossPromotion::UI {

void CrossPromotionBanner::Init(CrossPromotionLocationPtr location, std::function<void()> callback,
                                std::function<void()> failCallback) {
    if (!m_crossPromotion) m_crossPromotion.Reset(GetGameObject().GetComponent<CrossPromotion>());
    if (m_crossPromotion) m_crossPromotion->SetLocation(std::move(location));
    m_playedCallback = std::move(callback);
    m_failCallback = std::move(failCallback);
}

void CrossPromotionBanner::Start() {
    if (!m_crossPromotion) return;
    // The widget may answer after the banner is gone, so the callbacks hold a checked reference
    // instead of a bare pointer.
    const platform::Ref<CrossPromotionBanner> self(this);
    m_crossPromotion->PlayAd([self] { if (self) self->PlayedCallback(); },
                             [self] { if (self) self->FailCallback(); }, false);
}

void CrossPromotionBanner::PlayedCallback() {
    // Both members are emptied before the call, so a second answer, even one made from inside the
    // callback, finds nothing left to run.
    std::function<void()> played = std::exchange(m_playedCallback, nullptr);
    m_failCallback = nullptr;
    if (played) played();
    platform::Destroy(GetGameObject());
}

void CrossPromotionBanner::FailCallback() {
    std::function<void()> failed = std::exchange(m_failCallback, nullptr);
    m_playedCallback = nullptr;
    if (failed) failed();
    platform::Destroy(GetGameObject());
}

void CrossPromotionBanner::PressedButton() {
    if (!m_crossPromotion) return;
    m_crossPromotion->PressedAdd();
    SendCrossPromotionEvent(TBAnalytics::Analytics::Events::BANNER_ADD_CLICK,
                            m_crossPromotion->GetCurrentAdAnalyticName(), "");
}

}  // namespace TBCrossPromotion::UI
