// The automatic click sound: one AutoButton one-shot when the primary
// pointer goes down on a selectable control, none for other presses, tagged
// controls or with sound effects off.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "game/ui/AudioAutoButton.h"
#include "platform/audio/AudioLog.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "tests/support/GameAudioSetup.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using testsupport::UIWorld;

// Builds a canvas with a plain button, a tagged button and an image that do not overlap, adds the
// AudioAutoButton component and lets the tests press them through UIWorld. What was played is read
// back from AudioLog, which gathers events until it is cleared. A test must therefore clear it
// after any press whose sound should not count. The constructor steps once and then clears, so
// each test starts with the component running and an empty log.
class AudioAutoButtonTest : public ::testing::Test {
protected:
    AudioAutoButtonTest() {
        testsupport::UseMemoryStorage();
        testsupport::StartGameAudio();

        platform::Canvas& canvas = UIWorld::AddCanvas("Canvas");
        m_button = &UIWorld::AddButton("Button", canvas.GetGameObject(), {100, 100, 200, 100}, m_clicks);
        m_tagged = &UIWorld::AddButton("Tagged", canvas.GetGameObject(), {100, 300, 200, 100}, m_clicks);
        m_tagged->GetGameObject().SetTag(AudioAutoButton::DONT_TRIGGER_AUTO_SOUND_TAG);
        m_image = &UIWorld::AddImage("Image", canvas.GetGameObject(), {100, 500, 200, 100});
        platform::GameObject::Create("AutoButton").AddComponent<AudioAutoButton>();
        m_engine.Step();
        platform::AudioLog::Clear();
    }

    enum class Target { BUTTON, TAGGED, IMAGE };
    // Turns the target named in a case row into a point, since the rows cannot know the controls
    // the fixture creates. IMAGE leaves the switch and is handled by the final return, so every
    // path returns a value.
    platform::Vector2 CentreOf(Target target) const {
        switch (target) {
            case Target::BUTTON: return UIWorld::CentreOf(*m_button);
            case Target::TAGGED: return UIWorld::CentreOf(*m_tagged);
            case Target::IMAGE: break;
        }
        return UIWorld::CentreOf(*m_image);
    }

    // The AutoButton one-shots since the last clear.
    static int AutoButtonPlays() {
        int plays = 0;
        for (const auto& event : platform::AudioLog::GetEvents()) {
            const bool autoButton = event.clip.find("AutoButton") != std::string::npos;
            // Any other clip in the log fails the test, so a count of zero really means silence
            // and not just that no AutoButton sound was found.
            EXPECT_TRUE(autoButton) << "unexpected sound " << event.clip;
            if (event.kind == platform::AudioEvent::Kind::PlayOneShot && autoButton) ++plays;
        }
        return plays;
    }

    // The engine is declared before the UI world, so it is built first and destroyed last.
    testsupport::TestEngine m_engine;
    UIWorld m_ui;
    int m_clicks = 0;
    platform::Button* m_button = nullptr;
    platform::Button* m_tagged = nullptr;
    platform::Image* m_image = nullptr;
};

// The last row presses with pointer 1 while pointer 0 is not down: the sound depends on which
// pointer it is, not on being the first to touch.
TEST_F(AudioAutoButtonTest, APressOnAControlPlaysOnceWhileOthersPlayNothing) {
    struct Case {
        const char* name;
        Target target;
        bool sfxEnabled;
        int pointer;
        int expectPlays;
    };
    const Case cases[] = {
        {"a button", Target::BUTTON, true, 0, 1},
        {"a tagged button", Target::TAGGED, true, 0, 0},
        {"an image that is no control", Target::IMAGE, true, 0, 0},
        {"a button with sound effects off", Target::BUTTON, false, 0, 0},
        {"a button under a second finger", Target::BUTTON, true, 1, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Set for every row, because the switch keeps its value and the row with effects off would
        // otherwise silence the one after it.
        TBCore::Brolvane::Audio()->SetSFXEnabled(test.sfxEnabled);
        platform::AudioLog::Clear();
        const platform::Vector2 point = CentreOf(test.target);
        UIWorld::Press(point, test.pointer);
        m_engine.Step(2);  // held: no second sound
        UIWorld::Release(point, test.pointer);
        EXPECT_EQ(AutoButtonPlays(), test.expectPlays);
    }
}

// The button stays selected after the first tap, so the second press does not change the
// selection. It must sound all the same, which a check for a changed selection would miss.
TEST_F(AudioAutoButtonTest, EachPressOfTheSelectedButtonPlaysAgain) {
    for (int press = 0; press < 2; ++press) UIWorld::Tap(UIWorld::CentreOf(*m_button));
    EXPECT_EQ(m_clicks, 2);
    EXPECT_EQ(AutoButtonPlays(), 2);
}

// The first tap leaves the button selected. The tap at 900, 900 lies outside all three objects and
// the next one lands on the image, so a sound here could only come from that old selection.
TEST_F(AudioAutoButtonTest, ASelectionLeftFromAnEarlierPressDoesNotSoundForAPressElsewhere) {
    UIWorld::Tap(UIWorld::CentreOf(*m_button));
    // Removes the sound the first tap rightly made.
    platform::AudioLog::Clear();
    UIWorld::Tap({900, 900});
    UIWorld::Tap(UIWorld::CentreOf(*m_image));
    EXPECT_EQ(AutoButtonPlays(), 0);
}

}  // namespace
