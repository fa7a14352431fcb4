/*
 * Runs a row of collect, double and triple reward buttons from reveal to payout callback. Config
 * stores the amount, settings and callbacks and starts two timers, one revealing the collect
 * button and one picking which advert button to offer. The press handlers lead to OnButtonPressed,
 * which accepts a single choice; collect closes at once, while double and triple close when the
 * advert's success callback runs. Closing works on a Choice copied from the row, updates the saved
 * ignore count and then calls the owner's success callback.
 */
#include "gameplay/rewards/VideoEarningsButtons.h"

#include <utility>

#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/tamble/Tamble.h"
#include "core/utils/json/JsonValue.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/device/Reachability.h"

namespace {

constexpr int kSfxChannel = 2;

// Silent when the audio access or its sound list is missing, so a press goes through without
// sound.
void PlayPositiveSound() {
    TBCore::Brolvane::AudioAccess* audio = TBCore::Brolvane::Audio();
    if (audio == nullptr) return;
    const TBAudio::AudioSoundList* sounds = audio->GetAudioSoundList();
    if (sounds == nullptr) return;
    Tamble::PlayOneShotSFX(sounds->ButtonPositive, 1.0f, kSfxChannel, 1.0f);
}

std::string AmountText(const char* key, int64_t amount) {
    return Tamble::GetLocalisedText(key, {TBCore::Utils::JsonValue(amount)});
}

}  // namespace

// Each part of a button is optional: these four setters skip a part the template left empty. They
// are const because they change the referenced object, not the config.
void VideoEarningsButtons::ButtonConfig::SetActive(bool active) const {
    if (m_visual) m_visual->SetActive(active);
}

void VideoEarningsButtons::ButtonConfig::SetButtonText(const std::string& text) const {
    if (m_text) m_text->SetText(text);
}

void VideoEarningsButtons::ButtonConfig::SetButtonInteractable(bool interactable) const {
    if (m_button) m_button->SetInteractable(interactable);
}

void VideoEarningsButtons::ButtonConfig::PlayAnimation(const std::string& animationName) const {
    if (m_anim) m_anim->PlayAnimation(animationName);
}

// A copy is a new row: only the template's buttons are copied.
VideoEarningsButtons::VideoEarningsButtons(const VideoEarningsButtons& other)
    : Cloneable(other),
      m_doubleButton(other.m_doubleButton),
      m_tripleButton(other.m_tripleButton),
      m_collectButton(other.m_collectButton) {}

// The callbacks and settings are stored before the timers start, because both timers and the press
// handlers read them from the row.
void VideoEarningsButtons::Config(int64_t amount, std::shared_ptr<const Settings> settings,
                                  ButtonCallback onButtonClicked, VideoSuccessCallback onVideoSuccess,
                                  bool forceTriple, std::function<void()> onAdFailed,
                                  float claimDelayOverrideSeconds) {
    m_amount = amount;
    m_settings = std::move(settings);
    m_onButtonClicked = std::move(onButtonClicked);
    m_videoSuccess = std::move(onVideoSuccess);
    m_onAdFailed = std::move(onAdFailed);
    const int64_t advertDelayMs = m_settings != nullptr ? m_settings->doubleTripleButtonDelayTime : 0;
    // Whole seconds only: the integer division turns 2500 ms into 2 s and anything below 1000 ms
    // into no delay.
    m_advertButtonDelay = StartRoutine(AdvertButtonRoutine(advertDelayMs / 1000, forceTriple));
    // An override counts only above 0; 0 or a negative value falls back to the settings, and
    // without settings to no delay.
    const float collectDelay = claimDelayOverrideSeconds > 0.0f ? claimDelayOverrideSeconds
                               : m_settings != nullptr     ? static_cast<float>(m_settings->collectButtonDelayTime)
                                                           : 0.0f;
    // Hidden before its timer starts, so that hiding cannot undo the reveal at the timer's end.
    m_collectButton.SetActive(false);
    m_collectButton.SetButtonText(AmountText("Generic.CollectButton", m_amount));
    m_collectButtonDelay = StartRoutine(CollectButtonRoutine(collectDelay));
}

// Both advert buttons stay hidden during the wait, and the choice between them is made after it,
// from the ignore count saved by then. The parameters are taken by value because the routine still
// needs them after it resumes.
platform::Routine VideoEarningsButtons::AdvertButtonRoutine(int64_t delaySeconds, bool forceTriple) {
    m_doubleButton.SetActive(false);
    m_tripleButton.SetActive(false);
    auto wait = platform::WaitForSeconds{static_cast<float>(delaySeconds)};
    co_await wait;
    TryShowTriple(forceTriple);
}

platform::Routine VideoEarningsButtons::CollectButtonRoutine(float delaySeconds) {
    auto wait = platform::WaitForSeconds{delaySeconds};
    co_await wait;
    m_collectButton.SetActive(true);
}

// Offers triple when forced or when the saved ignore count has reached the target. With a target
// of 3, a count of 2 still offers double and a count of 3 offers triple. The offer is remembered
// apart from the press, because Close decides on the reset by what was offered.
void VideoEarningsButtons::TryShowTriple(bool forceTriple) {
    const int target = m_settings != nullptr ? m_settings->ignoreDoubleTargetShowTriple : 0;
    if (forceTriple || GetIgnoreCount(EarningsType()) >= target) {
        m_videoRewardTryingToShow = ButtonTypePressed::TRIPLE;
        ShowAdvertButton(m_tripleButton, m_doubleButton, "Generic.TripleButton");
    } else {
        m_videoRewardTryingToShow = ButtonTypePressed::DOUBLE;
        ShowAdvertButton(m_doubleButton, m_tripleButton, "Generic.DoubleButton");
    }
    // Counted once per offer, whichever of the two buttons is shown.
    Tamble::IncreaseRewardAdOfferedCount();
}

// The text takes the amount at the moment of the reveal, so an UpdateAmount during the delay shows
// here. A later one changes only the stored number, not text already written.
void VideoEarningsButtons::ShowAdvertButton(ButtonConfig& shown, ButtonConfig& hidden, const char* textKey) {
    shown.SetActive(true);
    hidden.SetActive(false);
    shown.SetButtonText(AmountText(textKey, m_amount));
    shown.SetButtonInteractable(true);
}

void VideoEarningsButtons::OnCollectPressed() { OnButtonPressed(ButtonTypePressed::COLLECT); }

void VideoEarningsButtons::OnDoublePressed() {
    // Checked before OnButtonPressed, so an offline press does not use up the row's single choice
    // and the player can still collect or try again.
    if (!HasInternetConnection()) {
        Tamble::ShowPopUpInfo(nullptr, std::nullopt);
        return;
    }
    OnButtonPressed(ButtonTypePressed::DOUBLE);
}

void VideoEarningsButtons::OnTriplePressed() {
    if (!HasInternetConnection()) {
        Tamble::ShowPopUpInfo(nullptr, std::nullopt);
        return;
    }
    OnButtonPressed(ButtonTypePressed::TRIPLE);
}

void VideoEarningsButtons::OnButtonPressed(ButtonTypePressed type) {
    // The first choice is the only one: a second press would pay again.
    if (m_chosen) return;
    // Set before the owner's callback runs, so a press made from inside that callback is ignored
    // too.
    m_chosen = true;
    if (m_onButtonClicked) m_onButtonClicked(type);
    PlayPositiveSound();
    // Must precede the switch: CurrentChoice copies this value into what Close receives.
    m_rewardPressed = type;
    switch (type) {
        case ButtonTypePressed::COLLECT: Close(CurrentChoice()); break;
        case ButtonTypePressed::DOUBLE: OnRewardAdPressed(ButtonTypePressed::DOUBLE); break;
        case ButtonTypePressed::TRIPLE:
            OnRewardAdPressed(ButtonTypePressed::TRIPLE);
            Tamble::SetInt(BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT, 0, EarningsType());
            break;
    }
}

// The location stays empty when there are no settings or the chosen location is unset.
void VideoEarningsButtons::OnRewardAdPressed(ButtonTypePressed type) {
    std::string location;
    if (m_settings != nullptr) {
        const auto& chosen = type == ButtonTypePressed::DOUBLE ? m_settings->adLocationDouble
                                                               : m_settings->adLocationTriple;
        location = chosen.value_or("");
    }
    const Choice choice = CurrentChoice();
    // The advert may finish after this row is gone; the choice carries all
    // that closing needs.
    Tamble::ShowRewardAd(location, [choice] { Close(choice); }, m_onAdFailed);
}

// A snapshot taken at the press. Close is static and sees only this copy, so later changes to the
// row do not reach it.
VideoEarningsButtons::Choice VideoEarningsButtons::CurrentChoice() const {
    return {m_rewardPressed, m_videoRewardTryingToShow, EarningsType(),
            m_settings != nullptr && m_settings->resetDoubleIgnoreCount, m_videoSuccess};
}

void VideoEarningsButtons::Close(const Choice& choice) {
    const std::string key = BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT;
    // Every choice but double counts as passing over the double offer. Collecting with a saved
    // count of 4 makes it 5; taking double leaves 4.
    if (choice.rewardPressed != ButtonTypePressed::DOUBLE) {
        Tamble::SetInt(key, Tamble::GetInt(key, 0, choice.earningsType) + 1, choice.earningsType);
    }
    // Comes after the increment so the reset wins: with the flag set, collecting on a triple offer
    // ends at 0, not 5.
    if (choice.videoRewardTryingToShow == ButtonTypePressed::TRIPLE && choice.resetDoubleIgnoreCount) {
        Tamble::SetInt(key, 0, choice.earningsType);
    }
    // Collect arrives here as well, without an advert. The second argument is the choice's number,
    // so triple passes 3.
    if (choice.videoSuccess) choice.videoSuccess(choice.rewardPressed, static_cast<int>(choice.rewardPressed));
}

int VideoEarningsButtons::GetIgnoreCount(const std::string& earningsType) {
    return Tamble::GetInt(BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT, 0, earningsType);
}

std::string VideoEarningsButtons::EarningsType() const {
    return m_settings != nullptr ? m_settings->earningsType.value_or("") : std::string();
}

// Any state other than NotReachable counts as a connection.
bool VideoEarningsButtons::HasInternetConnection() {
    return platform::Reachability::GetInternetReachability() != platform::NetworkReachability::NotReachable;
}

// Both timers touch this row's buttons when they resume, so they must not outlive it. The handles
// are empty if Config never ran.
void VideoEarningsButtons::OnDestroy() {
    if (m_collectButtonDelay) StopRoutine(m_collectButtonDelay);
    if (m_advertButtonDelay) StopRoutine(m_advertButtonDelay);
}
