// The framework's pop-ups as the first scene brings them up: on a German
// device every fixed text reads German, and the settings pop-up's
// privacy-policy button, tapped, opens the settings document's link.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/interface/CoreUIInterface.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/PopUpForceConnection.h"
#include "core/ui/PopUpInfo.h"
#include "core/ui/PopUpSettings.h"
#include "core/ui/RewardAdBlocker.h"
#include "game/ui/SettingsButton.h"
#include "monetisation/ads/AdsInterface.h"
#include "platform/device/Device.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/RectTransform.h"
#include "platform/objects/SceneManager.h"
#include "platform/ui/Selectables.h"
#include "platform/device/SystemUrl.h"
#include "settings/gdpr/PopUpGDPR.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using TBCore::UI::PopUpBase;
using TBUserInterface::PopUpSettings;
using testsupport::UIWorld;

// One text to check: the path of child names below the pop-up's own transform, and the words
// expected there. Renaming or moving an object inside a pop-up breaks its row.
struct ShownText {
    const char* path;
    const char* text;
};

// The state before the player answers. The revoke table is checked on the same pop-up object after
// OK has been tapped.
const ShownText kConsentTexts[] = {
    {"Panel/Title", "Deine Privatsphäre"},
    {"Panel/TextGroup/Link", "Unsere Datenschutzerklärung lesen"},
    {"Panel/Footer", "Du kannst auch ohne Zustimmung spielen; die Werbung ist dann nicht personalisiert."},
    {"Panel/AcceptGroup/TickLabel", "Ich habe die Hinweise oben gelesen und stimme zu."},
    {"Panel/AcceptGroup/OkButton/OkText", "OK"},
    {"Panel/NoThanks/NoThanksText", "Nein, danke"},
};

// Shown once the player agreed.
const ShownText kRevokeTexts[] = {
    {"Panel/RevokeGroup/CloseButton/CloseText", "Schließen"},
};

const ShownText kSettingsTexts[] = {
    {"Panel/Title/Label", "Einstellungen"},
    {"Panel/SoundRow/Label", "Ton"},
    {"Panel/HapticRow/HapticSwitch/Label", "Vibration"},
    {"Panel/FeedbackButton/Label", "Kontakt"},
    {"Panel/PrivacyPolicyButton/Label", "Datenschutz"},
    {"Panel/RestorePurchasesButton/Label", "Käufe wiederherstellen"},
    {"Panel/PublishButton/Label", "Weitere Spiele"},
    {"Panel/CloseButton/Label", "Schließen"},
};

const ShownText kInfoTexts[] = {
    {"Panel/BodyText", "Etwas ist schiefgelaufen. Bitte prüfe deine Verbindung und versuche es noch einmal."},
};

const ShownText kNoConnectionTexts[] = {
    {"Panel/BodyText", "Keine Internetverbindung. Bitte schalte den Flugmodus aus, um weiterzuspielen."},
};

const ShownText kBlockerTexts[] = {
    {"WaitingText", "Video wird geladen..."},
};

// The table's length is deduced, so tables of different sizes can be passed. A missing object or
// text component ends this helper, not the calling test; a wrong text is recorded and the
// remaining rows are still compared.
template <size_t N>
void ExpectTexts(const platform::Component& popUp, const ShownText (&texts)[N]) {
    for (const ShownText& shown : texts) {
        const platform::Transform* found = popUp.GetGameObject().GetTransform().Find(shown.path);
        ASSERT_NE(found, nullptr) << shown.path;
        const auto* text = found->GetGameObject().GetComponent<platform::Text>();
        ASSERT_NE(text, nullptr) << shown.path;
        EXPECT_EQ(text->GetText(), shown.text) << shown.path;
    }
}

// Gives the point to tap for an object inside the pop-up. Fatal assertions need a void function,
// so a missing object is recorded as a failure and the zero vector is returned. An object that is
// found must carry a RectTransform, since the component is dereferenced directly.
platform::Vector2 CentreOf(const platform::Component& popUp, const char* path) {
    const platform::Transform* found = popUp.GetGameObject().GetTransform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return found != nullptr ? UIWorld::CentreOf(*found->GetGameObject().GetComponent<platform::RectTransform>())
                            : platform::Vector2{};
}

// Looks a pop-up up by its type and gives null when none is found, so the tests use it both to
// fetch a pop-up and to show that one has gone.
template <class T>
T* Shown() {
    return platform::FindObjectOfType<T>();
}

// The first scene booted on this device; the game's start screen is up.
class FirstScene {
public:
    explicit FirstScene(platform::Device::Locale locale) {
        // The engine member already exists here, as members are built before the constructor's
        // body. Storage and locale are set before the content is registered and the scene loaded,
        // so both are in place when the scene starts.
        testsupport::UseMemoryStorage();
        platform::Device::SetLocale(locale);
        RegisterContent();
        // A constructor cannot hold a fatal assertion, so a failed load is recorded and the test
        // goes on to fail at its own checks.
        EXPECT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
        m_engine.Step(2);
    }

    // The settings pop-up, opened from the start screen's settings button.
    PopUpSettings* OpenSettings() {
        // Waits for the button itself instead of a fixed number of frames. If it does not appear,
        // the failure is recorded and null goes back to the caller, which asserts on the result.
        EXPECT_TRUE(m_engine.StepUntil([] { return Shown<SettingsButton>() != nullptr; }));
        const SettingsButton* button = Shown<SettingsButton>();
        if (button == nullptr) return nullptr;
        UIWorld::Tap(UIWorld::CentreOf(*button));
        // Gives the settings pop-up half a second to open before it is looked up.
        m_engine.StepSeconds(0.5f);
        return Shown<PopUpSettings>();
    }

    // Lets a second pass after closing so that the next step starts without this pop-up. Null is
    // accepted, and callers do not use the pointer afterwards.
    template <class T>
    void Close(T* popUp) {
        if (popUp != nullptr) popUp->Close();
        m_engine.StepSeconds(1.0f);
    }

    // Public because the tests also step time themselves.
    testsupport::TestEngine m_engine;
};

TEST(FrameworkPopUpsStartUp, OnAGermanDeviceEveryPopUpReadsGerman) {
    FirstScene scene({"de", "DE"});

    // A German locale brings the consent pop-up up first, so it has to be answered before the
    // settings can be opened.
    auto* consent = Shown<TBGDPR::UI::PopUpGDPR>();
    ASSERT_NE(consent, nullptr);
    ExpectTexts(*consent, kConsentTexts);
    UIWorld::Tap(CentreOf(*consent, "Panel/AcceptGroup/TickBox"));
    UIWorld::Tap(CentreOf(*consent, "Panel/AcceptGroup/OkButton"));
    // The same object is read again without a new search: after the tick and OK it stays up and
    // shows its revoke group.
    ExpectTexts(*consent, kRevokeTexts);
    UIWorld::Tap(CentreOf(*consent, "Panel/RevokeGroup/CloseButton"));
    // The pop-up gets a second to go away, and the search below must then find nothing.
    scene.m_engine.StepSeconds(1.0f);
    ASSERT_EQ(Shown<TBGDPR::UI::PopUpGDPR>(), nullptr);

    PopUpSettings* settings = scene.OpenSettings();
    ASSERT_NE(settings, nullptr);
    ExpectTexts(*settings, kSettingsTexts);

    // Offline, the contact button answers with the information pop-up.
    UIWorld::Tap(CentreOf(*settings, "Panel/FeedbackButton"));
    // No time is stepped between the tap and this search, so the pop-up has to exist as soon as
    // the tap has been handled.
    auto* info = Shown<TBCore::UI::PopUpInfo>();
    ASSERT_NE(info, nullptr);
    ExpectTexts(*info, kInfoTexts);
    // The information pop-up was opened over the settings, so it is closed first.
    scene.Close(info);
    scene.Close(settings);

    // As the connection gate and the advert manager show them, from the
    // first scene's interfaces.
    const auto* coreUI = platform::FindObjectOfType<TBCore::Interface::CoreUIInterface>();
    ASSERT_NE(coreUI, nullptr);
    const std::optional<std::string> noConnection = coreUI->GetForceConnectionPopUp();
    // Keeps the dereference below valid, and tells an interface without this entry apart from a
    // pop-up that fails to show.
    ASSERT_TRUE(noConnection.has_value());
    auto* gate = PopUpBase::ShowPopup<TBCore::UI::PopUpForceConnection>(*noConnection, nullptr);
    ASSERT_NE(gate, nullptr);
    ExpectTexts(*gate, kNoConnectionTexts);
    scene.Close(gate);

    const auto* ads = platform::FindObjectOfType<AdsInterface>();
    ASSERT_NE(ads, nullptr);
    // Found the same way as the connection pop-up: the scene's interface names it, and the test
    // shows it by that name.
    const std::optional<std::string> blockerPath = ads->GetRewardAdBlocker();
    ASSERT_TRUE(blockerPath.has_value());
    auto* blocker = PopUpBase::ShowPopup<TBCore::UI::RewardAdBlocker>(*blockerPath, nullptr);
    ASSERT_NE(blocker, nullptr);
    ExpectTexts(*blocker, kBlockerTexts);
}

// Outside the Union no consent is asked; the start screen is up at once.
TEST(FrameworkPopUpsStartUp, TheSettingsPrivacyButtonOpensTheDocumentsPrivacyLink) {
    FirstScene scene({"en", "US"});
    ASSERT_EQ(Shown<TBGDPR::UI::PopUpGDPR>(), nullptr);
    PopUpSettings* settings = scene.OpenSettings();
    ASSERT_NE(settings, nullptr);

    // Counted before the tap because the list may already hold addresses opened earlier. Growth by
    // exactly one shows that a single tap opens a single link, and makes the read of the last
    // entry valid.
    const size_t opened = platform::SystemUrl::GetOpened().size();
    UIWorld::Tap(CentreOf(*settings, "Panel/PrivacyPolicyButton"));
    ASSERT_EQ(platform::SystemUrl::GetOpened().size(), opened + 1);
    EXPECT_EQ(platform::SystemUrl::GetOpened().back(), "https://quillhaven.example/privacy");
}

}  // namespace
