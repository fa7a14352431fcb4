/*
 * Runs the rate-us pop-up from star pick to close. A pick animates the stars and is compared with
 * the review threshold: a high one settles the rating at once, a low one through a delayed routine
 * that another pick can cancel. Once settled, further star presses are ignored and the confirm
 * button leads to the store page or a feedback mail. The mail path closes the pop-up itself, while
 * the store path waits for the next application pause callback.
 */
#include "monetisation/rating/RatePopUp.h"

#include <optional>

#include "analytics/AnalyticsVocabulary.h"
#include "core/audio/AudioManager.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/ServerAccess.h"
#include "core/tamble/Tamble.h"
#include "core/ui/PopUpSettings.h"
#include "platform/device/Device.h"
#include "platform/device/Reachability.h"
#include "platform/device/SystemUrl.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBRating::UI {

namespace {

using TBCore::Brolvane;
using TBCore::Utils::JsonValue;

void PlayNegativeSound() {
    Brolvane::AudioAccess* audio = Brolvane::Audio();
    if (audio == nullptr || audio->GetAudioSoundList() == nullptr) return;
    audio->PlaySFX(audio->GetAudioSoundList()->ButtonNegative, 0, true, false, nullptr,
                   TBAudio::AudioManager::CHANNEL_SFX, 1.0f);
}

bool IsOnline() {
    return platform::Reachability::GetInternetReachability() != platform::NetworkReachability::NotReachable;
}

// Gives an empty string when there is no server access or no player id yet, so the feedback mail
// can still be composed.
std::string PlayerId() {
    const Brolvane::ServerAccess* server = Brolvane::Server();
    return server != nullptr ? server->GetPlayerID().value_or(std::string()) : std::string();
}

void PlayStar(const platform::Ref<platform::Animator>& star, const char* state) {
    if (star) star->Play(state);
}

}  // namespace

// The rating, the flags and the routine handles are left at their defaults, since the handles
// belong to routines started by the other object. A new template reference must be added to this
// list, or copies will lack it.
RatePopUp::RatePopUp(const RatePopUp& other)
    : Cloneable(other),
      m_stars(other.m_stars),
      m_title(other.m_title),
      m_content(other.m_content),
      m_buttonText(other.m_buttonText),
      m_button(other.m_button),
      m_closeButton(other.m_closeButton),
      m_lockInputLayer(other.m_lockInputLayer) {}

void RatePopUp::Awake() {
    PopUpBase::Awake();
    CreateSchema();
}

// The title text takes the localised game name as its argument. The button stays hidden until
// ShowButton, so nothing can be confirmed before a rating is settled.
void RatePopUp::Start() {
    if (m_title) {
        m_title->SetText(Tamble::GetLocalisedText(TEXT_TITLE, {JsonValue(Tamble::GetLocalisedText(TEXT_GAMENAME))}));
    }
    SetMessage(TEXT_PLEASERATE);
    if (m_button) m_button->GetGameObject().SetActive(false);
}

void RatePopUp::OnStarPressed(int number) {
    if (m_rated) return;
    PlayNegativeSound();
    m_rating = number;
    // A second pick replaces the first: its stars stop filling.
    for (const platform::RoutineHandle& filling : m_starRoutines) StopRoutine(filling);
    m_starRoutines.clear();
    // Every star is emptied first, then those below the pick fill one after another: a pick of 3
    // fills indexes 0, 1 and 2 after 0, 0.1 and 0.2 seconds.
    for (size_t index = 0; index < m_stars.size(); ++index) {
        PlayStar(m_stars[index], STAR_EMPTY);
        const int star = static_cast<int>(index);
        if (star < number) m_starRoutines.push_back(StartRoutine(FillStarAfter(star, star * STAR_DELAY)));
    }
    // Must come before either branch: if 2 is picked and then 5 within the delay, the pending
    // reveal would otherwise relabel the button for feedback and report the 2 as well.
    StopButtonReveal();
    if (number < ReviewThreshold()) {
        SetMessage(RATING_LOW);
        m_showButtonsRoutine = StartRoutine(ShowFeedbackButtonAfter(number, SHOW_BUTTON_DELAY));
        return;
    }
    ShowButton(TEXT_RATE);
    SetMessage(RATING_HIGH);
    m_rated = true;
    SendRated(number);
}

// The index is not checked here; it must come from a walk over m_stars, as in OnStarPressed.
platform::Routine RatePopUp::FillStarAfter(int index, float delay) {
    co_await platform::WaitForSeconds{delay};
    PlayStar(m_stars[static_cast<size_t>(index)], STAR_FILLED_IN);
}

// Until it ends the player may pick another star.
platform::Routine RatePopUp::ShowFeedbackButtonAfter(int rating, float delay) {
    co_await platform::WaitForSeconds{delay};
    // The wait is over, so the handle is cleared and stands only for a reveal still pending.
    m_showButtonsRoutine = {};
    ShowButton(TEXT_FEEDBACK);
    m_rated = true;
    SendRated(rating);
}

void RatePopUp::StopButtonReveal() {
    if (m_showButtonsRoutine) StopRoutine(m_showButtonsRoutine);
    m_showButtonsRoutine = {};
}

// Offline, the player gets an information pop-up and this one stays open for another try.
// Otherwise the rating is held against the same threshold as the pick was, so the action matches
// the button's label.
void RatePopUp::OnConfirmPressed() {
    PlayNegativeSound();
    if (!IsOnline()) {
        Tamble::ShowPopUpInfo(nullptr, std::nullopt);
        return;
    }
    if (m_rating < ReviewThreshold()) {
        LeaveFeedback();
        SetCloseType(CLOSE_TYPE_LEAVE_FEEDBACK);
        Close();
        return;
    }
    // The blocker goes up before the link opens, and the flag then lets OnApplicationPause take it
    // down and close the pop-up.
    CreateLockInputLayer();
    platform::SystemUrl::OpenURL(AppStoreURL());
    m_leftFeedback = true;
}

void RatePopUp::OnNotNowPressed() {
    PlayNegativeSound();
    SetCloseType(CLOSE_TYPE_NOT_NOW);
    Close();
}

void RatePopUp::OpenReviewPage() {
    platform::SystemUrl::OpenURL(AppStoreURL());
    m_leftFeedback = true;
}

// The texts are the localisation's and the player id the back end's: the
// subject and body are escaped, and the system opens only a well-formed
// mailto link.
void RatePopUp::LeaveFeedback() {
    PlayNegativeSound();
    const JsonValue gameName(Tamble::GetLocalisedText(TEXT_GAMENAME));
    const std::string recipient = Tamble::GetLocalisedText(EMAIL_RECIPIENT, {gameName});
    // Escaping follows the filling in of the arguments, so an ampersand in the game name or player
    // id cannot start another mail field.
    const std::string subject = EscapeURL(Tamble::GetLocalisedText(EMAIL_SUBJECT, {gameName}));
    const std::string body = EscapeURL(Tamble::GetLocalisedText(EMAIL_BODY, {JsonValue(PlayerId())}));
    platform::SystemUrl::OpenURL("mailto:" + recipient + "?subject=" + subject + "&body=" + body);
}

// Any platform name other than PLATFORM_NAME gets the iOS link.
std::string RatePopUp::AppStoreURL() {
    const auto links = Tamble::GetSettingsGroup(&Tamble::GameSettings::links);
    const bool android = platform::Device::GetPlatformName() == platform::Device::PLATFORM_NAME;
    const std::optional<std::string>& url = android ? links->appstoreAndroidURL : links->appstoreIOSURL;
    return url.value_or(std::string());
}

std::string RatePopUp::EscapeURL(std::string_view text) { return TBUserInterface::PopUpSettings::MyEscapeURL(text); }

void RatePopUp::CreateLockInputLayer() {
    if (m_lockInputLayer) m_lockInputLayer->SetActive(true);
}

void RatePopUp::RemoveLockInputLayer() {
    if (m_lockInputLayer) m_lockInputLayer->SetActive(false);
}

// The player comes back from the store page, whichever way the flag reads.
void RatePopUp::OnApplicationPause(bool /*paused*/) {
    // Pauses before the store page was opened leave the pop-up as it is.
    if (!m_leftFeedback) return;
    RemoveLockInputLayer();
    Close();
}

int RatePopUp::ReviewThreshold() {
    return Tamble::GetSettingsGroup(&Tamble::GameSettings::ratingsSettings)->ratingReviewThreshold;
}

void RatePopUp::ShowButton(const char* labelKey) {
    if (m_buttonText) m_buttonText->SetText(Tamble::GetLocalisedText(labelKey));
    if (m_button) m_button->GetGameObject().SetActive(true);
}

void RatePopUp::SetMessage(const char* key) {
    if (m_content) m_content->SetText(Tamble::GetLocalisedText(key));
}

// Both callers set m_rated beside this call, which shuts out later picks, so one pop-up reports at
// most one rating. The number is sent as text, 4 as "4".
void RatePopUp::SendRated(int rating) const {
    if (Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics()) {
        analytics->SendEvent(TBAnalytics::Analytics::Events::RATE_US_PRESSED, PARAM_RATING,
                             JsonValue(std::to_string(rating)));
    }
}

void RatePopUp::SetCloseType(const char* closeType) {
    if (const auto schema = GetSchema()) schema->SetCloseType(closeType);
}

}  // namespace TBRating::UI
