/*
 * Runs the settings pop-up on top of the facade accessors. A switch handler reads the present
 * state from its accessor, stores the opposite there and then shows and reports it by animation,
 * sound and analytics; the pop-up keeps no copy of the state. An accessor may be null, so the
 * helpers at the top answer off, an empty id or the bare key in its place. E-mail and restore
 * first ask for a network and show the offline pop-up when there is none.
 */
#include "core/ui/PopUpSettings.h"


#include "analytics/AnalyticsVocabulary.h"
#include "core/audio/AudioManager.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/facade/HapticsAccess.h"
#include "core/facade/LocalisationAccess.h"
#include "core/facade/MarketAccess.h"
#include "core/facade/ServerAccess.h"
#include "core/ui/UIAnimator.h"
#include "core/utils/formats/Format.h"
#include "platform/device/Reachability.h"
#include "platform/device/SystemUrl.h"
#include "server/server/FormUrlEncoding.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBUserInterface {

namespace {

using TBCore::Brolvane;
using TBAnalytics::Analytics::Events;
using TBAnalytics::Analytics::Params;
using TBAnalytics::Analytics::ParamValues;

const char* Status(bool on) { return on ? ParamValues::ON : ParamValues::OFF; }

// A toggle missing from the template is passed as null and simply has no animation.
void PlayState(TBCore::UI::UIAnimator* toggle, const char* state) {
    if (toggle != nullptr) toggle->PlayAnimation(state, nullptr, 0.0f, false, 0.0f, 0);
}

// The event is dropped, not queued, while there is no analytics access.
void SendEvent(const char* eventName) {
    if (Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics()) analytics->SendEvent(eventName);
}

void SendStatusEvent(const char* eventName, bool on) {
    if (Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics()) {
        analytics->SendEvent(eventName, Params::STATUS, TBCore::Utils::JsonValue(Status(on)));
    }
}

bool SFXEnabled() {
    const Brolvane::AudioAccess* audio = Brolvane::Audio();
    return audio != nullptr && audio->GetSFXEnabled();
}

bool HapticsSupported() {
    const Brolvane::HapticsAccess* haptics = Brolvane::Haptics();
    return haptics != nullptr && haptics->GetSupported();
}

bool HapticsEnabled() {
    const Brolvane::HapticsAccess* haptics = Brolvane::Haptics();
    return haptics != nullptr && haptics->GetEnabled();
}

// Falls back to the key itself, so a caller can use the result without checking it.
std::string Localised(const std::string& key) {
    const Brolvane::LocalisationAccess* localisation = Brolvane::Localisation();
    return localisation != nullptr ? localisation->GetLocalisedString(key) : key;
}

// Both a missing server access and a player without an id give an empty string, so the e-mail can
// still be composed.
std::string PlayerId() {
    const Brolvane::ServerAccess* server = Brolvane::Server();
    return server != nullptr ? server->GetPlayerID().value_or(std::string()) : std::string();
}

}  // namespace

void PopUpSettings::Start() {
    if (m_restorePurchasesButton) m_restorePurchasesButton->SetActive(false);
    PlayState(m_soundToggle.Get(), SFXEnabled() ? ANIM_ON : ANIM_OFF);
    // The group is switched before the toggle is examined, because activeInHierarchy is false
    // under an inactive parent. A hidden toggle is then left without an animation.
    if (m_hapticToggleGroup) m_hapticToggleGroup->SetActive(HapticsSupported());
    if (m_hapticToggle && m_hapticToggle->GetGameObject().activeInHierarchy()) {
        PlayState(m_hapticToggle.Get(), HapticsEnabled() ? ANIM_ON : ANIM_OFF);
    }
    SendEvent(Events::SETTINGS_PRESSED);
    PlayButtonSound(true);
}

// The new flag is stored before the click sound is requested, so the audio access already has it
// by then. Start uses the On and Off states to show a saved flag, while a press uses the slide
// states to show a change.
void PopUpSettings::OnSoundTogglePressed() {
    const bool on = !SFXEnabled();
    if (Brolvane::AudioAccess* audio = Brolvane::Audio()) audio->SetSFXEnabled(on);
    SendStatusEvent(Events::SOUND_TOGGLED, on);
    PlayState(m_soundToggle.Get(), on ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    PlayButtonSound(on);
}

void PopUpSettings::OnHapticTogglePressed() {
    const bool on = !HapticsEnabled();
    if (Brolvane::HapticsAccess* haptics = Brolvane::Haptics()) haptics->SetEnabled(on);
    PlayState(m_hapticToggle.Get(), on ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    PlayButtonSound(on);
    SendStatusEvent(Events::HAPTIC_TOGGLED, on);
}

void PopUpSettings::OnEmailPressed() {
    if (IsOnline()) {
        CreateEmail();
        PlayButtonSound(true);
        return;
    }
    ShowOfflineInfo();
    PlayButtonSound(false);
}

// The placeholders are filled first and the finished text is escaped afterwards, so an "&" in a
// translated text or game name cannot begin a new field of the link. The separators are added
// unescaped for the same reason: they must keep their meaning.
void PopUpSettings::CreateEmail() {
    const std::string recipient = Localised(KEY_EMAIL_RECIPIENT);
    const std::string subject = MyEscapeURL(
        TBCore::Utils::Format::Composite(Localised(KEY_EMAIL_SUBJECT), {TBCore::Utils::JsonValue(Localised(KEY_GAME_NAME))}));
    const std::string body =
        MyEscapeURL(TBCore::Utils::Format::Composite(Localised(KEY_EMAIL_BODY), {TBCore::Utils::JsonValue(PlayerId())}));
    OpenLink("mailto:" + recipient + "?subject=" + subject + "&body=" + body);
}

// A "+" of the text is already "%2b" after the form encoding, so only the
// spaces become "%20".
std::string PopUpSettings::MyEscapeURL(std::string_view url) {
    const std::string encoded = TBServer::Server::FormUrlEncoding::Escape(url);
    std::string escaped;
    // Only a lower bound, since each space grows from one character to three.
    escaped.reserve(encoded.size());
    // For example, "a b+c" is form encoded as "a+b%2bc" and leaves as "a%20b%2bc". A mailto link
    // takes a bare "+" literally, so without this step the spaces would show as plus signs.
    for (const char c : encoded) {
        if (c == '+') {
            escaped += "%20";
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

void PopUpSettings::OnPrivacyPolicyPressed() {
    const auto gdpr = Brolvane::GameSettingsAccess::CurrentGroup(&Brolvane::GameSettingsAccess::Document::gdpr);
    // A settings document without a link makes the press do nothing.
    if (!gdpr->privacyPolicyLink) return;
    OpenLink(*gdpr->privacyPolicyLink);
}

void PopUpSettings::OnRestorePurchases() {
    if (!IsOnline()) {
        ShowOfflineInfo();
        return;
    }
    if (Brolvane::MarketAccess* market = Brolvane::Market()) market->RestorePurchases(nullptr);
    // The sound answers the press and not the outcome: it is played as soon as the request has
    // been made, and even without a market access.
    PlayButtonSound(true);
}

void PopUpSettings::OnClosePressed() { Close(); }

// Everything except NotReachable counts as online; no server is contacted to find out.
bool PopUpSettings::IsOnline() {
    return platform::Reachability::GetInternetReachability() != platform::NetworkReachability::NotReachable;
}

// Needs both the audio access and its sound list; if either is missing the press stays silent.
void PopUpSettings::PlayButtonSound(bool positive) {
    Brolvane::AudioAccess* audio = Brolvane::Audio();
    if (audio == nullptr) return;
    const TBAudio::AudioSoundList* sounds = audio->GetAudioSoundList();
    if (sounds == nullptr) return;
    audio->PlaySFX(positive ? sounds->ButtonPositive : sounds->ButtonNegative, 0, true, false, nullptr,
                   TBAudio::AudioManager::CHANNEL_SFX, 1.0f);
}

void PopUpSettings::ShowOfflineInfo() {
    if (Brolvane::CoreAccess* core = Brolvane::Core()) core->ShowPopUpInfo(nullptr, std::nullopt);
}

// The open-URL service refuses, and logs, any link that is not http, https,
// mailto or the store's, so a link from the settings document cannot start
// anything else.
void PopUpSettings::OpenLink(const std::string& url) { platform::SystemUrl::OpenURL(url); }

void SettingsButton::OnPress() { TBCore::UI::PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::TEMPLATE_PATH, nullptr); }

}  // namespace TBUserInterface
