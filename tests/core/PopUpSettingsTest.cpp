// The settings pop-up: the sound and haptics switches over their saved
// flags, the feedback e-mail with its escaping, the offline answers, the
// privacy link, and the template's buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/audio/GameAudio.h"
#include "content/localisation/LocalisationFiles.h"
#include "content/ui/SettingsPopUpTemplates.h"
#include "core/audio/AudioManager.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/HapticsAccess.h"
#include "core/haptics/HapticsManager.h"
#include "core/interface/AudioInterface.h"
#include "core/localisation/TextManager.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "core/ui/PopUpInfo.h"
#include "core/ui/PopUpSettings.h"
#include "core/ui/UIAnimator.h"
#include "platform/audio/AudioLog.h"
#include "platform/frame/Engine.h"
#include "platform/device/Reachability.h"
#include "platform/ui/RectTransform.h"
#include "platform/device/SystemUrl.h"
#include "server/server/Server.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/support/CoreUIWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedEventRecorder.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using TBCore::Brolvane;
using TBCore::SaveData::BucketAudio;
using TBCore::SaveData::BucketHaptic;
using TBUserInterface::PopUpSettings;

// Lets a test choose whether the device has haptics. Trigger does nothing, because the cases look
// at the saved flag, the switch and the reports, not at the vibration.
class FakeHaptics final : public TBHaptics::Haptics::HapticsBase {
public:
    explicit FakeHaptics(bool supported) : m_supported(supported) {}
    bool IsSupported() override { return m_supported; }
    void Trigger(int) override {}

private:
    bool m_supported;
};

// The space and the plus are there to be escaped. In the mail they must come out as p%201%2b2, so
// that a real plus is not taken for an encoded space.
constexpr const char* PLAYER_ID = "p 1+2";

// The core canvas with the information pop-up, a save store, the game's
// sounds, haptics, the content's texts and a back-end identity.
class SettingsWorld {
public:
    struct Options {
        bool sfxEnabled = true;
        bool hapticsEnabled = true;
        bool hapticsSupported = true;
        // Off for worlds with a settings manager, whose reads would send
        // requests to a back-end client that was never started.
        bool withBackEndIdentity = true;
    };

    explicit SettingsWorld(Options options) {
        testsupport::UseMemoryStorage();
        // The log is reached through static functions and would otherwise still hold plays from an
        // earlier world.
        platform::AudioLog::Clear();
        Content::GameAudio::RegisterClips();
        Content::LocalisationFiles::Register();
        Content::SettingsPopUpTemplates::Register();

        // The offline answers open the information pop-up in place of a mail, so its template has
        // to be there.
        const testsupport::CoreUIWorld core = testsupport::MakeCoreUIWithInfoPopUp();
        m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
        m_store->Initialise(nullptr);
        // Both flags are written before the audio and haptics managers are initialised, so the
        // chosen values are in place whenever the managers first read them. Sound is saved as the
        // number 1 or 0, haptics as a bool, hence the two different calls.
        m_store->SetInt(BucketAudio::SFX_ENABLED, "", options.sfxEnabled ? 1 : 0);
        m_store->SetBool(BucketHaptic::HAPTIC_ENABLED, "", options.hapticsEnabled);
        // The store goes on the facade ahead of audio and haptics, because neither manager is
        // handed it in its own Initialise.
        Brolvane::InitialiseCoreBrolvane(m_store, nullptr, nullptr, nullptr, core.coreUI, nullptr, nullptr);

        auto& audioInterface =
            platform::GameObject::Create("Audio").AddComponent<TBAudio::Interface::AudioInterface>();
        // The sounds are filled in before the manager is given the interface, so it does not start
        // on an empty one.
        Content::GameAudio::Fill(audioInterface);
        auto audio = std::make_shared<TBAudio::AudioManager>();
        audio->Initialise(&audioInterface);
        Brolvane::InitialiseAudioBrolvane(audio);

        auto& haptics = platform::GameObject::Create("Haptics").AddComponent<TBHaptics::Haptics::HapticsManager>();
        // The manager takes ownership of the fake. It is itself a component that belongs to its
        // object, which is why the facade gets a plain pointer here and a shared one for audio.
        haptics.Initialise(std::make_unique<FakeHaptics>(options.hapticsSupported));
        Brolvane::InitialiseHapticsBrolvane(&haptics);

        auto texts = std::make_shared<TBLocalisation::Localisation::TextManager>();
        texts->Initialise();
        Brolvane::InitialiseLocalisationBrolvane(texts);
        // Leaves the facade without a server. A step added below this line would be skipped in
        // those worlds, so steps that every world needs belong above it.
        if (!options.withBackEndIdentity) return;
        auto server = std::make_shared<TBServer::Server::Server>();
        // Written straight into the details, as no sign-in takes place. The feedback mail puts
        // this value at the end of its body.
        server->GetAuthDetails().authPlayerId = PLAYER_ID;
        Brolvane::InitialiseServerBrolvane(server, nullptr, nullptr);
    }

    // Shown and started.
    PopUpSettings& Open() {
        PopUpSettings* popUp = PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::TEMPLATE_PATH, nullptr);
        EXPECT_NE(popUp, nullptr);
        // Creating the pop-up is not enough: its start step runs with the next frame, and callers
        // rely on that having happened.
        m_engine.Step();
        return *popUp;
    }

    // The names of the clips played since the last clear.
    static std::vector<std::string> Played() {
        std::vector<std::string> clips;
        for (const auto& event : platform::AudioLog::GetEvents()) {
            // Other kinds of audio event are left out, so a stop does not count as a sound.
            if (event.kind == platform::AudioEvent::Kind::Play) clips.push_back(event.clip);
        }
        return clips;
    }
    // True for exactly one play whose clip name contains the given text. A second play makes it
    // false, even of the same clip, and so does silence.
    static bool PlayedOnly(const std::string& clipName) {
        const auto clips = Played();
        return clips.size() == 1 && clips[0].find(clipName) != std::string::npos;
    }

    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store;

private:
    using PopUpBase = TBCore::UI::PopUpBase;
};

// The switch's state two frames on: the animator takes a request up in its
// step, and the UI animator reads it in the next frame's update.
std::string SettledState(const platform::Ref<TBCore::UI::UIAnimator>& toggle) {
    platform::Engine::Step(testsupport::TestEngine::FRAME_TIME);
    platform::Engine::Step(testsupport::TestEngine::FRAME_TIME);
    // The reference turns empty once its object is gone, and "-" then fails against any state
    // name. An empty text is a different answer: it comes from a switch that has taken no state,
    // as the hidden haptics switch does.
    return toggle ? toggle->GetCurrentAnim() : "-";
}

void GoOnline(bool online) {
    platform::Reachability::SetInternetReachability(online ? platform::NetworkReachability::ReachableViaLocalAreaNetwork
                                                           : platform::NetworkReachability::NotReachable);
}

struct OpenCase {
    const char* name;
    SettingsWorld::Options options;
    const char* soundState;
    bool hapticGroupShown;
    const char* hapticState;
};

void PrintTo(const OpenCase& test, std::ostream* out) { *out << test.name; }

class PopUpSettingsOpening : public ::testing::TestWithParam<OpenCase> {};

TEST_P(PopUpSettingsOpening, ShowsTheSwitchesFromTheSavedFlagsAndHidesWhatDoesNotApply) {
    const OpenCase& test = GetParam();
    SettingsWorld world(test.options);
    PopUpSettings& popUp = world.Open();

    // "On" and "Off" are the resting states. The slide states belong to a press, so a switch must
    // not slide when the pop-up merely opens.
    EXPECT_EQ(SettledState(popUp.m_soundToggle), test.soundState);
    EXPECT_EQ(popUp.m_hapticToggleGroup->activeSelf(), test.hapticGroupShown);
    EXPECT_EQ(SettledState(popUp.m_hapticToggle), test.hapticState);
    EXPECT_FALSE(popUp.m_restorePurchasesButton->activeSelf());
    // The world's constructor cleared the log, so this covers the opening and the frames stepped
    // above: setting the switches adds no sound. The opening sound is logged even when the saved
    // flag has effects switched off.
    EXPECT_TRUE(SettingsWorld::PlayedOnly("ButtonPositive"));
}

// The flags stand for sound on, haptics on and haptics supported; the identity keeps its default.
// In the third case haptics are saved as on but the device has none, so the group is hidden and
// its switch takes no state.
INSTANTIATE_TEST_SUITE_P(
    Flags, PopUpSettingsOpening,
    ::testing::Values(OpenCase{"BothOn", {true, true, true}, "On", true, "On"},
                      OpenCase{"BothOff", {false, false, true}, "Off", true, "Off"},
                      OpenCase{"NoHapticsOnThisDevice", {true, true, false}, "On", false, ""}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST(PopUpSettings, TheSoundSwitchFlipsTheSavedFlagAndSlidesWithTheMatchingSound) {
    SettingsWorld world({});
    PopUpSettings& popUp = world.Open();
    // Kept for the last check: two presses of the sound switch must leave the music setting as it
    // was.
    const bool musicBefore = Brolvane::Audio()->GetMusicEnabled();

    // Drops the opening sound, so that PlayedOnly sees the press alone.
    platform::AudioLog::Clear();
    popUp.OnSoundTogglePressed();
    EXPECT_FALSE(Brolvane::Audio()->GetSFXEnabled());
    // The default of -1 is neither on nor off, so a flag that was never written cannot pass as
    // saved.
    EXPECT_EQ(world.m_store->GetInt(BucketAudio::SFX_ENABLED, "", -1), 0);
    EXPECT_EQ(SettledState(popUp.m_soundToggle), PopUpSettings::ANIM_SLIDEOFF);
    // The press that switches the effects off is itself still answered by a sound.
    EXPECT_TRUE(SettingsWorld::PlayedOnly("ButtonNegative"));

    platform::AudioLog::Clear();
    popUp.OnSoundTogglePressed();
    EXPECT_TRUE(Brolvane::Audio()->GetSFXEnabled());
    EXPECT_EQ(world.m_store->GetInt(BucketAudio::SFX_ENABLED, "", -1), 1);
    EXPECT_EQ(SettledState(popUp.m_soundToggle), PopUpSettings::ANIM_SLIDEON);
    EXPECT_TRUE(SettingsWorld::PlayedOnly("ButtonPositive"));
    EXPECT_EQ(Brolvane::Audio()->GetMusicEnabled(), musicBefore);
}

TEST(PopUpSettings, TheHapticsSwitchFlipsTheSavedFlag) {
    SettingsWorld world({});
    PopUpSettings& popUp = world.Open();

    popUp.OnHapticTogglePressed();
    EXPECT_FALSE(Brolvane::Haptics()->GetEnabled());
    // The default is true here, so false can only come from a saved value.
    EXPECT_FALSE(world.m_store->GetBool(BucketHaptic::HAPTIC_ENABLED, "", true));
    EXPECT_EQ(SettledState(popUp.m_hapticToggle), PopUpSettings::ANIM_SLIDEOFF);

    popUp.OnHapticTogglePressed();
    EXPECT_TRUE(Brolvane::Haptics()->GetEnabled());
    EXPECT_EQ(SettledState(popUp.m_hapticToggle), PopUpSettings::ANIM_SLIDEON);
}

TEST(PopUpSettings, TheTemplatesSwitchAnswersATap) {
    SettingsWorld world({});
    PopUpSettings& popUp = world.Open();
    // Before the intro is over the switch may still be moving, and the centre worked out below
    // could miss it.
    world.m_engine.Step(30);  // past the intro

    // Goes through the pointer and not through the method, so it also checks that the template's
    // switch is wired to the sound toggle.
    testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*popUp.m_soundToggle));
    EXPECT_FALSE(Brolvane::Audio()->GetSFXEnabled());
}

TEST(PopUpSettings, OnlineTheFeedbackButtonOpensTheMailWithSpacesAsPercentTwenty) {
    SettingsWorld world({});
    GoOnline(true);
    PopUpSettings& popUp = world.Open();

    platform::AudioLog::Clear();
    popUp.OnEmailPressed();
    // Asserted because the next check reads the first entry, which must exist.
    ASSERT_EQ(platform::SystemUrl::GetOpened().size(), 1u);
    // The subject and the body are escaped, while the question mark, the ampersand and the equals
    // signs that divide them stay as they are. The two line breaks become %0a%0a and the colon
    // after the ID label %3a.
    EXPECT_EQ(platform::SystemUrl::GetOpened()[0],
              "mailto:support@quillhaven.example?subject=Quillhaven%20support"
              "&body=Please%20write%20your%20message%20above%20this%20line.%0a%0aPlayer%20ID%3a%20p%201%2b2");
    EXPECT_TRUE(SettingsWorld::PlayedOnly("ButtonPositive"));
}

TEST(PopUpSettings, OfflineTheFeedbackAndRestoreButtonsShowTheInformationPopUpInstead) {
    SettingsWorld world({});
    GoOnline(false);
    PopUpSettings& popUp = world.Open();

    platform::AudioLog::Clear();
    popUp.OnEmailPressed();
    EXPECT_TRUE(platform::SystemUrl::GetOpened().empty());
    EXPECT_NE(platform::FindObjectOfType<TBCore::UI::PopUpInfo>(), nullptr);
    EXPECT_TRUE(SettingsWorld::PlayedOnly("ButtonNegative"));

    platform::AudioLog::Clear();
    popUp.OnRestorePurchases();
    // Unlike the mail button, restoring purchases answers offline without a sound.
    EXPECT_TRUE(SettingsWorld::Played().empty());
    // The settings pop-up and one information pop-up from each of the two presses make 3; the
    // second press does not reuse the first one's.
    EXPECT_EQ(TBCore::UI::PopUpBase::NumPopupsActive(), 3);
}

// Links from the settings document are outside input: only web, mail and
// store links reach the system.
TEST(PopUpSettings, ThePrivacyButtonOpensTheDocumentsLinkOnlyWhenItIsAWebLink) {
    struct Case {
        // Empty means that the document has no privacy link at all, which is not treated as a
        // refused one.
        std::optional<std::string> link;
        bool opens;
    };
    const Case cases[] = {
        {"https://quillhaven.example/privacy", true},
        {"javascript:alert(document.cookie)", false},
        {"file:///data/data/example.quillhaven/shared_prefs", false},
        {"intent://open#Intent;end", false},
        {std::nullopt, false},
    };
    SettingsWorld world({.withBackEndIdentity = false});
    // Declared after the world, so it is destroyed first, while the engine and the store are still
    // there.
    settingsdoc::SettingsDocumentSource settings;
    PopUpSettings& popUp = world.Open();
    // Opened links pile up over the loop. The first row brings the count to 1 and the four others
    // must leave it there.
    size_t opened = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.link.value_or("none"));
        // A new capture for each row, so a refusal logged for one link cannot answer for the next.
        testsupport::LogCapture log;
        // Changed while the pop-up is open, so the link has to be read at the press and not
        // remembered from the opening.
        settings.Document().gdpr->privacyPolicyLink = test.link;
        popUp.OnPrivacyPolicyPressed();
        if (test.opens) ++opened;
        ASSERT_EQ(platform::SystemUrl::GetOpened().size(), opened);
        if (test.opens) {
            EXPECT_EQ(platform::SystemUrl::GetOpened().back(), *test.link);
        }
        // A refusal is logged only when there was a link to refuse; a missing link is passed over
        // in silence.
        EXPECT_EQ(log.Contains("Refused to open"), !test.opens && test.link.has_value());
    }
}

// The template's publisher button shows with the document's link and opens
// it; without a link it stays hidden.
TEST(PopUpSettings, TheTemplatesPublisherButtonOpensTheDocumentsLink) {
    SettingsWorld world({.withBackEndIdentity = false});
    settingsdoc::SettingsDocumentSource settings;
    // Set before the pop-up opens, because the button's visibility is settled from the document as
    // it opens.
    settings.Document().links = std::make_shared<TBGameSettings::GameSettings::Links>();
    settings.Document().links->publishingLink = std::string("https://quillhaven.example/games");
    PopUpSettings& popUp = world.Open();
    world.m_engine.Step(30);  // past the intro
    // Found by its path in the template, so renaming the panel or the button breaks this lookup.
    platform::Transform* publish = popUp.GetTransform().Find("Panel/PublishButton");
    ASSERT_NE(publish, nullptr);
    // Looks at the parents too: a button that is active inside a hidden panel could not be tapped.
    ASSERT_TRUE(publish->GetGameObject().activeInHierarchy());
    testsupport::UIWorld::Tap(
        testsupport::UIWorld::CentreOf(*publish->GetGameObject().GetComponent<platform::RectTransform>()));
    EXPECT_EQ(platform::SystemUrl::GetOpened(), std::vector<std::string>{"https://quillhaven.example/games"});

    popUp.OnClosePressed();
    // Gives the first pop-up time to close, so the one opened next makes its own choice from the
    // changed document.
    world.m_engine.Step(30);
    settings.Document().links->publishingLink = std::nullopt;
    PopUpSettings& again = world.Open();
    world.m_engine.Step(1);
    publish = again.GetTransform().Find("Panel/PublishButton");
    ASSERT_NE(publish, nullptr);
    EXPECT_FALSE(publish->GetGameObject().activeInHierarchy());
}

TEST(PopUpSettings, EscapingEncodesFormDataAndTurnsSpacesIntoPercentTwenty) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // A space and a plus must stay distinct, so "a b" gives %20 and "a+b" gives %2b. The hex
    // digits are lower case. Text outside ASCII is escaped byte by byte in UTF-8: the two bytes C3
    // A4 give %c3%a4. The hyphen, underscore, full stop and tilde pass unchanged, but the
    // exclamation mark does not.
    const Case cases[] = {
        {"", ""},
        {"a b", "a%20b"},
        {"a+b", "a%2bb"},
        {"  two", "%20%20two"},
        {"Az09-_.~", "Az09-_.~"},
        {"!?&=/:@", "%21%3f%26%3d%2f%3a%40"},
        {"\xC3\xA4 \xE2\x82\xAC", "%c3%a4%20%e2%82%ac"},
        {"line\nbreak", "line%0abreak"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(PopUpSettings::MyEscapeURL(test.text), test.expect);
    }
}

TEST(PopUpSettings, TheSettingsButtonOpensThePopUpAndCloseClosesIt) {
    SettingsWorld world({});
    TBUserInterface::SettingsButton& button =
        platform::GameObject::Create("SettingsButton").AddComponent<TBUserInterface::SettingsButton>();
    button.OnPress();
    // Held as a Ref because it turns false when the object is destroyed, which the last check
    // depends on. A plain pointer could not show that.
    platform::Ref<PopUpSettings> popUp(platform::FindObjectOfType<PopUpSettings>());
    ASSERT_TRUE(popUp);

    popUp->OnClosePressed();
    // Closing takes some frames, so the pop-up is not expected to be gone straight after the
    // press.
    world.m_engine.Step(60);
    EXPECT_FALSE(popUp);
}


// What the pop-up reports: its opening, then each switch with the state it
// was switched to. Music and e-mail report nothing.
TEST(PopUpSettings, ReportsItsOpeningAndEachSwitchWithItsNewState) {
    SettingsWorld world({});
    // Listening has to begin before Open, since the opening itself sends the first report.
    testsupport::NamedEventRecorder events;
    // With a connection the e-mail press opens the mail, so its silence in the list below is that
    // of the normal path and not of the offline answer.
    GoOnline(true);

    PopUpSettings& popUp = world.Open();
    popUp.OnSoundTogglePressed();
    popUp.OnHapticTogglePressed();
    // The second press shows that the report carries the state just reached: off first, then on.
    popUp.OnHapticTogglePressed();
    popUp.OnEmailPressed();
    popUp.OnSoundTogglePressed();

    // The whole list is compared in order. Opening and five presses give five lines, as the e-mail
    // press between the haptics and the last sound press adds none.
    EXPECT_EQ(events.Lines(), (std::vector<std::string>{"settings_pressed", "sound_toggled status=off",
                                                "haptic_toggled status=off", "haptic_toggled status=on",
                                                "sound_toggled status=on"}));
}

}  // namespace
