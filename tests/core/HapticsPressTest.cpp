// The automatic pulse: a first-finger press on a selectable element gives one
// SELECTION pulse, unless the element is tagged "DontTriggerHaptic" or the
// player switched haptics off.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/HapticsAccess.h"
#include "core/haptics/HapticsManager.h"
#include "core/savedata/SaveDataManager.h"
#include "platform/device/DeviceMemory.h"
#include "platform/device/Haptics.h"
#include "platform/ui/Rect.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using TBCore::Brolvane;
using TBHaptics::Haptics::HapticsManager;
using platform::HapticFeedback;
using testsupport::UIWorld;

constexpr platform::Rect kArea{100.0f, 100.0f, 300.0f, 200.0f};

// One row of the table: what to build, which finger taps it, whether haptics are on, and the exact
// number of pulses that must have been recorded afterwards.
struct PressCase {
    const char* name;
    // Builds the pressed element on the canvas.
    std::function<platform::Component&(platform::GameObject& canvas)> build;
    // Zero is the first finger. The "second_finger" row uses 1 on the same plain button and
    // expects no pulse.
    int pointer;
    bool hapticsOn;
    size_t pulses;
};

// The counter is static so that it outlives the call, since the button is used after this function
// has returned. It is shared by all buttons built here and no test reads it.
platform::Component& PlainButton(platform::GameObject& canvas) {
    static int clicks = 0;
    return UIWorld::AddButton("Play", canvas, kArea, clicks);
}

class HapticsPress : public ::testing::TestWithParam<PressCase> {
protected:
    // Members are constructed before this body runs, so the engine and the UI world already exist
    // when the manager's game object is created.
    HapticsPress() {
        testsupport::UseMemoryStorage();
        // The pulse record is static and outlives a test, so pulses left by an earlier one would
        // be added to this one's count.
        HapticFeedback::ClearPulses();
        platform::DeviceMemory::SetSystemMemorySize(2048);
        auto store = std::make_shared<TBCore::SaveData::SaveDataManager>();
        store->Initialise(nullptr);
        Brolvane::InitialiseCoreBrolvane(store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        auto& manager = platform::GameObject::Create("Haptics").AddComponent<HapticsManager>();
        manager.Initialise();
        // The test body reaches the manager through Brolvane::Haptics(), so it has to be
        // registered here first.
        Brolvane::InitialiseHapticsBrolvane(&manager);
    }

    // Declaration order matters: the engine is built before the UI world and destroyed after it.
    testsupport::TestEngine m_engine;
    UIWorld m_ui;
};

TEST_P(HapticsPress, GivesOneSelectionPulseForASelectableElement) {
    const PressCase& c = GetParam();
    platform::Canvas& canvas = UIWorld::AddCanvas("Screen");
    platform::Component& pressed = c.build(canvas.GetGameObject());
    Brolvane::Haptics()->SetEnabled(c.hapticsOn);
    m_engine.Step();

    UIWorld::Tap(UIWorld::CentreOf(pressed), c.pointer);
    m_engine.Step(3);
    EXPECT_EQ(HapticFeedback::GetPulses().size(), c.pulses);
}

// The last argument turns each row's name into the test's name. GoogleTest accepts only letters,
// digits and underscores there, so a new row's name must not contain spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, HapticsPress,
    ::testing::Values(
        PressCase{"button", PlainButton, 0, true, 1},
        PressCase{"toggle",
                  [](platform::GameObject& canvas) -> platform::Component& {
                      // The toggle is added to the image's own game object, so the returned
                      // component marks the same spot on the canvas.
                      auto& image = UIWorld::AddImage("Music", canvas, kArea);
                      return image.GetGameObject().AddComponent<platform::Toggle>();
                  },
                  0, true, 1},
        PressCase{"tagged_button",
                  [](platform::GameObject& canvas) -> platform::Component& {
                      platform::Component& button = PlainButton(canvas);
                      button.GetGameObject().SetTag(HapticsManager::DONT_TRIGGER_HAPTIC_TAG);
                      return button;
                  },
                  0, true, 0},
        PressCase{"image_that_selects_nothing",
                  [](platform::GameObject& canvas) -> platform::Component& {
                      return UIWorld::AddImage("Backdrop", canvas, kArea);
                  },
                  0, true, 0},
        PressCase{"second_finger", PlainButton, 1, true, 0},
        PressCase{"haptics_switched_off", PlainButton, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HapticsPressOnce, AHeldPressGivesOnePulse) {
    testsupport::UseMemoryStorage();
    testsupport::TestEngine engine;
    UIWorld ui;
    HapticFeedback::ClearPulses();
    platform::DeviceMemory::SetSystemMemorySize(2048);
    auto& manager = platform::GameObject::Create("Haptics").AddComponent<HapticsManager>();
    manager.Initialise();
    Brolvane::InitialiseHapticsBrolvane(&manager);
    platform::Canvas& canvas = UIWorld::AddCanvas("Screen");
    platform::Component& button = PlainButton(canvas.GetGameObject());
    engine.Step();

    UIWorld::Press(UIWorld::CentreOf(button));
    // The finger stays down for ten steps. A pulse given per step instead of per press would push
    // the count above one.
    engine.Step(10);
    UIWorld::Release(UIWorld::CentreOf(button));
    // These steps come before the check so that an extra pulse caused by the release would be
    // counted too.
    engine.Step(2);
    EXPECT_EQ(HapticFeedback::GetPulses().size(), 1u);
}

}  // namespace
