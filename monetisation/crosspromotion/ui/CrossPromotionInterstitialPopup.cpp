/*
 * Drives the interstitial pop-up through its life. Init takes the location's settings and sets up
 * the close button, Start plays or closes at once, and Update counts the button's delay down. Taps
 * on the advert or the button close the pop-up and send their event, and destruction sends the
 * shown events under the location name that Init stored.
 */
#include "monetisation/crosspromotion/ui/CrossPromotionInterstitialPopup.h"

#include <cmath>
#include <utility>

#include "analytics/AnalyticsVocabulary.h"
#include "core/audio/AudioManager.h"
#include "core/audio/AudioSoundList.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "monetisation/ads/AdEvents.h"
#include "monetisation/crosspromotion/CrossPromotionLocation.h"
#include "monetisation/crosspromotion/ui/CrossPromotionAnalytics.h"
#include "platform/frame/Time.h"

namespace TBCrossPromotion::UI {

using TBAnalytics::Analytics::Events;

// Copies only the parts the template sets. The location name, analytics location and countdown
// start at their defaults until Init fills them.
CrossPromotionInterstitialPopup::CrossPromotionInterstitialPopup(const CrossPromotionInterstitialPopup& other)
    : Cloneable(other),
      m_closeButtonTimerText(other.m_closeButtonTimerText),
      m_closeButtonIconObject(other.m_closeButtonIconObject),
      m_closeButtonTimerObject(other.m_closeButtonTimerObject),
      m_crossPromotion(other.m_crossPromotion) {}

void CrossPromotionInterstitialPopup::Init(CrossPromotionLocationPtr location, const std::string& analitycsLocation) {
    m_analyticsLocation = analitycsLocation;
    // Replaces the template's reference with the widget found on the pop-up's own object; when
    // there is none, Start closes the pop-up.
    m_crossPromotion.Reset(GetGameObject().GetComponent<CrossPromotion>());
    if (m_crossPromotion) m_crossPromotion->Initialize(location, {});
    ConfigureCloseButton(location);
    m_locationName = location != nullptr ? location->GetName() : std::string();
}

void CrossPromotionInterstitialPopup::ConfigureCloseButton(const CrossPromotionLocationPtr& location) {
    m_closeButtonTimer = location != nullptr ? location->GetDelayBeforeClose() : 0.0f;
    // A missing location counts as no delay, so the close icon shows from the start.
    if (m_closeButtonTimer <= 0.0f) {
        ShowCloseButtonTimer(false);
        return;
    }
    ShowCloseButtonTimer(true);
    ShowRemainingSeconds();
}

void CrossPromotionInterstitialPopup::ShowCloseButtonTimer(bool show) {
    if (m_closeButtonTimerObject) m_closeButtonTimerObject->SetActive(show);
    // The two objects are always switched to opposite states, so the number and the icon do not
    // show together.
    if (m_closeButtonIconObject) m_closeButtonIconObject->SetActive(!show);
}

void CrossPromotionInterstitialPopup::ShowRemainingSeconds() {
    if (!m_closeButtonTimerText) return;
    // Rounded up, so 2.3 seconds left shows 3 and 0.1 shows 1; a 0 is not shown while the
    // countdown still runs.
    m_closeButtonTimerText->SetText(std::to_string(static_cast<int>(std::ceil(m_closeButtonTimer))));
}

void CrossPromotionInterstitialPopup::Start() {
    if (!m_crossPromotion || !m_crossPromotion->HasVideosToShow()) {
        // Returns before the displayed event, so a pop-up with nothing to play is not counted as
        // displayed.
        Close();
        return;
    }
    const platform::Ref<CrossPromotionInterstitialPopup> self(this);
    // Only a failure closes the pop-up from here; no callback is given for an advert that has
    // played.
    m_crossPromotion->PlayAd(nullptr, [self] {
        if (self) self->Close();
    }, false);
    SendTambleInterstialEvent(Events::TAMBLE_INTERSITIAL_DISPLAYED);
}

// Counted on real time, so a frozen game still gets its close button.
void CrossPromotionInterstitialPopup::Update() {
    // The timer object's active state doubles as the sign that the countdown is running, so frames
    // after it has ended change nothing.
    if (!m_closeButtonTimerObject || !m_closeButtonTimerObject->activeSelf()) return;
    m_closeButtonTimer -= platform::Time::unscaledDeltaTime();
    if (m_closeButtonTimer <= 0.0f) {
        ShowCloseButtonTimer(false);
    } else {
        ShowRemainingSeconds();
    }
}

void CrossPromotionInterstitialPopup::PressedAdd() {
    if (m_crossPromotion) m_crossPromotion->PressedAdd();
    Close();
    SendTambleInterstialEvent(Events::TAMBLE_INTERSITIAL_CLICKED);
}

void CrossPromotionInterstitialPopup::PressedX() {
    if (TBCore::Brolvane::AudioAccess* audio = TBCore::Brolvane::Audio()) {
        if (const TBAudio::AudioSoundList* sounds = audio->GetAudioSoundList()) {
            audio->PlaySFX(sounds->ButtonNegative, 0, true, false, nullptr, TBAudio::AudioManager::CHANNEL_SFX, 1.0f);
        }
    }
    Close();
    SendTambleInterstialEvent(Events::TAMBLE_INTERSITIAL_CLOSED);
}

void CrossPromotionInterstitialPopup::SendTambleInterstialEvent(const std::string& eventName) {
    const std::string name = m_crossPromotion ? m_crossPromotion->GetCurrentAdAnalyticName() : std::string();
    SendCrossPromotionEvent(eventName, name, m_analyticsLocation);
}

void CrossPromotionInterstitialPopup::OnDestroy() {
    PopUpBase::OnDestroy();
    TBAds::Ads::AdEvents::SendCrossPromotionAdShownEvent(m_locationName);
    TBAds::Ads::AdEvents::SendAdShownEvent(m_locationName);
}

}  // namespace TBCrossPromotion::UI
