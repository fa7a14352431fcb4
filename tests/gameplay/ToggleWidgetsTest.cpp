// The haptics and sound switches: each shows the object for its state when
// started and flips its switch on a press; the sound switch moves music and
// sound effects together.
#include <gtest/gtest.h>

#include <memory>

#include "content/audio/GameAudio.h"
#include "core/audio/AudioManager.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/HapticsAccess.h"
#include "core/haptics/HapticsBase.h"
#include "core/haptics/HapticsManager.h"
#include "core/interface/AudioInterface.h"
#include "gameplay/touch/ToggleWidgets.h"
#include "platform/objects/GameObject.h"
#include "tests/gameplay/BankWorld.h"

namespace {

using TBCore::Brolvane;
using TBGameplay::HapticToggleWidget;
using TBGameplay::SoundToggleWidget;

class SupportedHaptics final : public TBHaptics::Haptics::HapticsBase {
public:
    bool IsSupported() override { return true; }
    void Trigger(int) override {}
};

class ToggleWidgetsTest : public ::testing::Test {
protected:
    ToggleWidgetsTest() {
        auto& audioInterface =
            platform::GameObject::Create("Audio").AddComponent<TBAudio::Interface::AudioInterface>();
        Content::GameAudio::Fill(audioInterface);
        auto audio = std::make_shared<TBAudio::AudioManager>();
        // The interface is filled before the manager is initialised with it, and the manager is
        // ready before the facade hands it out.
        audio->Initialise(&audioInterface);
        Brolvane::InitialiseAudioBrolvane(audio);
        auto& haptics = platform::GameObject::Create("Haptics").AddComponent<TBHaptics::Haptics::HapticsManager>();
        haptics.Initialise(std::make_unique<SupportedHaptics>());
        Brolvane::InitialiseHapticsBrolvane(&haptics);
    }

    template <class Widget>
    Widget& Make() {
        platform::GameObject& object = platform::GameObject::Create("Toggle");
        auto& widget = object.AddComponent<Widget>();
        // Both pictures must be assigned before the step below, because the widget picks which one
        // to show when it starts.
        widget.m_on = &platform::GameObject::Create("On", &object);
        widget.m_off = &platform::GameObject::Create("Off", &object);
        m_world.Engine().Step();
        return widget;
    }

    template <class Widget>
    static bool ShowsOn(const Widget& widget) {
        // Exactly one picture may be active, so both on or both off fails here, whatever the
        // caller expects.
        EXPECT_NE(widget.m_on->activeSelf(), widget.m_off->activeSelf());
        return widget.m_on->activeSelf();
    }

    toolkittest::BankWorld m_world;
};

TEST_F(ToggleWidgetsTest, TheHapticsSwitchShowsAndFlipsTheSavedSwitch) {
    HapticToggleWidget& widget = Make<HapticToggleWidget>();
    EXPECT_TRUE(ShowsOn(widget));
    widget.OnHapticTogglePressed();
    // Reading the manager shows that the press changed the switch itself and not just the picture.
    EXPECT_FALSE(Brolvane::Haptics()->GetEnabled());
    EXPECT_FALSE(ShowsOn(widget));
    widget.OnHapticTogglePressed();
    EXPECT_TRUE(Brolvane::Haptics()->GetEnabled());
    EXPECT_TRUE(ShowsOn(widget));
}

TEST_F(ToggleWidgetsTest, TheSoundSwitchMovesMusicAndEffectsTogether) {
    // Effects are turned off on their own first, so they can differ from music. If music is on,
    // flipping the two separately would turn effects on as music goes off; the press must give
    // both the opposite of music's state.
    Brolvane::Audio()->SetSFXEnabled(false);
    SoundToggleWidget& widget = Make<SoundToggleWidget>();
    const bool musicBefore = Brolvane::Audio()->GetMusicEnabled();
    // The picture follows music, not effects.
    EXPECT_EQ(ShowsOn(widget), musicBefore);

    widget.OnMusicTooglePressed();
    EXPECT_EQ(Brolvane::Audio()->GetMusicEnabled(), !musicBefore);
    EXPECT_EQ(Brolvane::Audio()->GetSFXEnabled(), !musicBefore);
    EXPECT_EQ(ShowsOn(widget), !musicBefore);
}

}  // namespace
