// The framework's settings pop-up: switches for sound effects and haptics
// with their saved flags, a feedback e-mail that carries the player's
// back-end id, and the privacy-policy link of the settings document. Its
// handlers are bound to the buttons of its template.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/ui/PopUpBase.h"
#include "core/ui/UIAnimator.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"

namespace TBUserInterface {

class PopUpSettings : public platform::Cloneable<PopUpSettings, TBCore::UI::PopUpBase> {
public:
    static constexpr const char* kTypeName = "TBUserInterface.PopUpSettings";
    static constexpr const char* TEMPLATE_PATH = "Prefabs/Popups/PopUpSettings";
    static constexpr const char* ANIM_SLIDEON = "SlideOn";
    static constexpr const char* ANIM_SLIDEOFF = "SlideOff";
    static constexpr const char* ANIM_ON = "On";
    static constexpr const char* ANIM_OFF = "Off";

    static constexpr const char* KEY_EMAIL_RECIPIENT = "SettingsScreen.EmailRecipient";
    static constexpr const char* KEY_EMAIL_SUBJECT = "SettingsScreen.EmailSubject";
    static constexpr const char* KEY_EMAIL_BODY = "SettingsScreen.EmailBody";
    static constexpr const char* KEY_GAME_NAME = "Generic.GameName";

    void OnSoundTogglePressed();
    void OnHapticTogglePressed();
    void OnEmailPressed();
    void OnPrivacyPolicyPressed();
    void OnRestorePurchases();
    void OnClosePressed();

    void CreateEmail();
    // Form encoding over UTF-8, then "%20" for every space.
    static std::string MyEscapeURL(std::string_view url);

    void Start() override;
    std::string GetTypeName() const override { return kTypeName; }
    static constexpr auto References() {
        return platform::ReferenceList(&PopUpSettings::m_restorePurchasesButton, &PopUpSettings::m_soundToggle,
                                       &PopUpSettings::m_hapticToggleGroup, &PopUpSettings::m_hapticToggle,
                                       &PopUpSettings::m_feedbackButton, &PopUpSettings::m_privacyPolicyButton);
    }

    // Set by the template's builder; each may be missing.
    platform::Ref<platform::GameObject> m_restorePurchasesButton;
    platform::Ref<TBCore::UI::UIAnimator> m_soundToggle;
    platform::Ref<platform::GameObject> m_hapticToggleGroup;
    platform::Ref<TBCore::UI::UIAnimator> m_hapticToggle;
    platform::Ref<platform::GameObject> m_feedbackButton;
    platform::Ref<platform::GameObject> m_privacyPolicyButton;

private:
    static bool IsOnline();
    static void PlayButtonSound(bool positive);
    static void ShowOfflineInfo();
    static void OpenLink(const std::string& url);
};

// The settings button of a screen: opens the settings pop-up.
class SettingsButton : public platform::Cloneable<SettingsButton, TBCore::Utils::BaseBehaviour> {
public:
    static constexpr const char* kTypeName = "TBUserInterface.SettingsButton";

    void OnPress();
};

}  // namespace TBUserInterface
