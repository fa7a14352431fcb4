// The buttons around the settings pop-up: the screens' settings button opens
// it; the publisher's link button shows only with a link in the settings
// document, reports its press and opens only links the system allows.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsVocabulary.h"
#include "content/ui/SettingsPopUpTemplates.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/PopUpSettings.h"
#include "game/ui/PublishButton.h"
#include "game/ui/SettingsButton.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/device/SystemUrl.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/game/ScreensWorld.h"
#include "tests/support/NamedEventRecorder.h"

namespace {

using TBUserInterface::PopUpSettings;

TEST(SettingsButton, OpensTheSettingsPopUpOnEachPressOnceTheLastIsClosed) {
    screenstest::ScreensWorld world;
    Content::SettingsPopUpTemplates::Register();
    auto& button = platform::GameObject::Create("SettingsButton").AddComponent<SettingsButton>();

    // The second round shows that a closed pop-up does not keep the next press from opening one.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        button.OnPress();
        world.Engine().Step();
        // The Ref follows the object's lifetime, so after the close it can be tested even though
        // the pop-up is gone.
        platform::Ref<PopUpSettings> popUp(platform::FindObjectOfType<PopUpSettings>());
        ASSERT_TRUE(popUp);
        EXPECT_EQ(TBCore::UI::PopUpBase::NumPopupsActive(), 1);
        popUp->OnClosePressed();
        // Closing takes more than the call itself; 60 steps give the pop-up time to go away.
        world.Engine().Step(60);
        EXPECT_FALSE(popUp);
    }
}

class PublishButtonTest : public ::testing::Test {
protected:
    // Replaces the whole links group. With nullopt the group exists but has no link, which differs
    // from no group at all. Call it before Make, since the button decides at its start whether to
    // show.
    void SetLink(std::optional<std::string> link) {
        auto links = std::make_shared<TBGameSettings::GameSettings::Links>();
        links->publishingLink = std::move(link);
        m_settings.Document().links = links;
    }

    // Started, as on the settings pop-up.
    PublishButton& Make() {
        // The step lets the button start, and only then has it read the settings.
        auto& button = platform::GameObject::Create("PublishButton").AddComponent<PublishButton>();
        m_world.Engine().Step();
        return button;
    }

    // Declared first, so the engine and the facade are ready when the settings source and the
    // recorder are built.
    screenstest::ScreensWorld m_world;
    settingsdoc::SettingsDocumentSource m_settings;
    testsupport::NamedEventRecorder m_events;
};

TEST_F(PublishButtonTest, HidesItselfWithoutALink) {
    struct Case {
        const char* name;
        bool withLinks;
        std::optional<std::string> link;
    };
    const Case cases[] = {
        {"no links group", false, std::nullopt},
        {"no link", true, std::nullopt},
        {"an empty link", true, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Clears what the last case left behind; for the first case this null is the condition
        // under test.
        m_settings.Document().links = nullptr;
        if (test.withLinks) SetLink(test.link);
        // The button switches off its own object, so its own active flag is checked and not that
        // of a parent.
        EXPECT_FALSE(Make().GetGameObject().activeSelf());
    }
}

TEST_F(PublishButtonTest, APressReportsItselfAndOpensTheWebLink) {
    SetLink("https://publisher.example/games");
    PublishButton& button = Make();
    ASSERT_TRUE(button.GetGameObject().activeSelf());

    button.OnPublishPressed();
    // Comparing the full list also proves that the press sends one event and no other.
    EXPECT_EQ(m_events.Names(), std::vector<std::string>{TBAnalytics::Analytics::Events::SETTINGS_PUBLISH_PRESSED});
    EXPECT_EQ(platform::SystemUrl::GetOpened(), std::vector<std::string>{"https://publisher.example/games"});
}

// The link is outside input: a scheme the system does not allow shows the
// button, but its press opens nothing.
TEST_F(PublishButtonTest, ALinkThatIsNoWebLinkIsNotOpened) {
    // Any link that is not empty shows the button; whether it may be opened is decided only at the
    // press.
    SetLink("javascript:alert(1)");
    PublishButton& button = Make();
    ASSERT_TRUE(button.GetGameObject().activeSelf());

    button.OnPublishPressed();
    // The press is reported even when nothing opens, so this event does not mean that a page was
    // shown.
    EXPECT_EQ(m_events.Names(), std::vector<std::string>{TBAnalytics::Analytics::Events::SETTINGS_PUBLISH_PRESSED});
    EXPECT_TRUE(platform::SystemUrl::GetOpened().empty());
}

}  // namespace
