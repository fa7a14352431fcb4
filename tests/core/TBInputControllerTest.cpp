// Touch input through the input controller: sampled per finger each frame,
// cleared at the late update, and held back while a listed pop-up or an
// advert is on screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/input/TBInput.h"
#include "core/input/TBInputController.h"
#include "core/interface/CoreInputInterface.h"
#include "core/ui/PopUpSettings.h"
#include "monetisation/ads/AdEvents.h"
#include "platform/objects/Cloneable.h"
#include "platform/ui/Input.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Resources.h"
#include "platform/objects/SceneManager.h"
#include "tests/core/PopUpFixture.h"

namespace {

using TBAds::Ads::AdEvents;
using TBCore::Input::TBInputController;
using namespace popuptest;

// Derives from a listed pop-up class, so it is a kind of its own.
class DerivedPopUp : public platform::Cloneable<DerivedPopUp, TestPopUp> {};

constexpr const char* DERIVED = "Tests/DerivedPopUp";

// What the controller answers for finger 0, asked from Update.
class Probe : public platform::Component {
public:
    explicit Probe(int order = 0) : m_order(order) {}
    // Decides on which side of the controller's own Update the probe runs: the tests use -10 to
    // run before it and 10 to run after it.
    int ExecutionOrder() const override { return m_order; }
    void Update() override {
        down.push_back(TBInput::GetMouseButtonDown(0));
        held.push_back(TBInput::GetMouseButton(0));
        up.push_back(TBInput::GetMouseButtonUp(0));
    }
    // One entry per frame, so the index is the number of frames since the probe was added.
    std::vector<bool> down, held, up;

private:
    int m_order;
};

// Sets up the templates, the core UI and a clean touch state; the controller itself is made by
// each test through Make, so that its settings can differ. The canvas has to be in place before
// the core UI is initialised with the interface that carries it.
class InputController : public ::testing::Test {
protected:
    InputController() {
        testsupport::UseMemoryStorage();
        RegisterTestTemplates();
        m_coreUIInterface.m_canvas = &testsupport::UIWorld::AddCanvas("CoreCanvas");
        m_coreUI->Initialise(&m_coreUIInterface);
        platform::Resources::RegisterTemplate(DERIVED, [](platform::GameObject* parent) -> platform::GameObject& {
            platform::GameObject& root = platform::GameObject::Create("Derived", parent);
            root.AddComponent<platform::RectTransform>().Stretch();
            root.AddComponent<DerivedPopUp>();
            return root;
        });
        platform::Input::Reset();
    }

    // Two fingers; listed pop-ups of the plain test class.
    TBInputController& Make(bool stopDuringAds = true) {
        auto& inputInterface =
            platform::GameObject::Create("Input").AddComponent<TBCore::Interface::CoreInputInterface>();
        inputInterface.m_maxFingerCount = 2;
        inputInterface.m_stopInputDuringAds = stopDuringAds;
        // The second path has no template. Initialise has to get past it and still list the first
        // one.
        inputInterface.m_popUpsToStopInput = {PLAIN, "Tests/NoSuchTemplate"};
        platform::GameObject& object = platform::GameObject::Create(TBInputController::OBJECT_NAME);
        auto& controller = object.AddComponent<TBInputController>();
        controller.Initialise(&inputInterface);
        m_engine.Step();  // the template holder goes at the frame end
        // Publishes the core UI and the controller on the facade, which is how the static TBInput
        // queries reach the controller. The services these tests do not need are left null.
        TBCore::Brolvane::InitialiseCoreBrolvane(nullptr, nullptr, nullptr, nullptr, m_coreUI, nullptr, &controller);
        return controller;
    }

    // Finger 0 goes down; the frame after samples it.
    void PressAndStep() {
        platform::Input::SimulatePointerDown(0, {10.0f, 10.0f});
        m_engine.Step();
    }

    // Must stay the first member: the initialiser of m_coreUIInterface below already creates a
    // game object, which needs the engine to be there.
    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    TBCore::Interface::CoreUIInterface& m_coreUIInterface =
        platform::GameObject::Create("CoreUI").AddComponent<TBCore::Interface::CoreUIInterface>();
    std::shared_ptr<TBCore::UI::CoreUI> m_coreUI = std::make_shared<TBCore::UI::CoreUI>();
};

TEST_F(InputController, FingersAreSampledForTheFrameAndTheEdgesClearedAtItsLateUpdate) {
    // Make steps a frame of its own, so the probes are added after it and their first entry is the
    // frame of the press.
    Make();
    auto& before = platform::GameObject::Create("Before").AddComponent<Probe>(-10);
    auto& after = platform::GameObject::Create("After").AddComponent<Probe>(10);

    // Three frames follow: pressed, still held, released. In the release frame the up edge is true
    // and held is already false, so the two never overlap.
    PressAndStep();
    m_engine.Step();
    platform::Input::SimulatePointerUp(0);
    m_engine.Step();

    // Code before the controller's update sees the previous frame's state
    // with its edges cleared.
    EXPECT_EQ(after.down, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(after.held, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(after.up, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(before.down, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(before.up, (std::vector<bool>{false, false, false}));
}

// A reset lets go of the finger with no up: the held state still follows.
TEST_F(InputController, AFingerReleasedByAResetIsNoLongerHeld) {
    Make();
    auto& after = platform::GameObject::Create("After").AddComponent<Probe>(10);

    PressAndStep();
    m_engine.Step();
    // Two frames have run by now and two more follow. The held state drops in the third, and no up
    // edge is reported in any of the four, so code waiting for an up would not see this finger
    // end.
    platform::Input::Reset();
    m_engine.Step();
    m_engine.Step();

    EXPECT_EQ(after.down, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(after.held, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(after.up, (std::vector<bool>{false, false, false, false}));
}

TEST_F(InputController, FingerIndicesOutsideTheTrackedOnesAnswerFalse) {
    TBInputController& controller = Make();
    platform::Input::SimulatePointerDown(0, {1.0f, 1.0f});
    platform::Input::SimulatePointerDown(1, {2.0f, 2.0f});
    // Finger 2 really is down, but Make tracks two fingers, 0 and 1. It must answer false because
    // of its index and not because nothing touches the screen. The loop adds a negative and a far
    // too large index, which must not read outside the tracked state.
    platform::Input::SimulatePointerDown(2, {3.0f, 3.0f});
    m_engine.Step();

    // Asked after the frame is over: the held state lasts past the late update, unlike the down
    // and up edges.
    EXPECT_TRUE(controller.GetMouseButton(0));
    EXPECT_TRUE(controller.GetMouseButton(1));
    for (int finger : {2, -1, 100}) {
        SCOPED_TRACE(finger);
        EXPECT_FALSE(controller.GetMouseButton(finger));
        EXPECT_FALSE(controller.GetMouseButtonDown(finger));
        EXPECT_FALSE(controller.GetMouseButtonUp(finger));
    }
}

TEST_F(InputController, AListedPopUpBlocksEveryQueryUntilItsClosedEvent) {
    TBInputController& controller = Make();
    platform::Ref<TestPopUp> popUp = PopUpBase::ShowPopup<TestPopUp>(PLAIN, nullptr);
    ASSERT_TRUE(popUp);
    PressAndStep();

    EXPECT_TRUE(controller.ShowingPopUp());
    // The finger went down while the pop-up was showing. Both the controller and the static facade
    // must hide it.
    EXPECT_FALSE(controller.GetMouseButton(0));
    EXPECT_FALSE(TBInput::GetMouseButton(0));

    popUp->Close();
    m_engine.Step();
    EXPECT_FALSE(controller.ShowingPopUp());
    // The finger was never lifted, so a true answer here shows that the block only holds back the
    // answers. Closing the pop-up makes the same touch visible again without a new press.
    EXPECT_TRUE(controller.GetMouseButton(0));
}

TEST_F(InputController, PopUpsOfOtherClassesIncludingDerivedOnesDoNotBlock) {
    TBInputController& controller = Make();
    // DerivedPopUp is a TestPopUp to the language, yet only TestPopUp is listed. The controller
    // has to compare the exact class; a check that accepts base classes would block here.
    ASSERT_NE(PopUpBase::ShowPopup<DerivedPopUp>(DERIVED, nullptr), nullptr);
    PressAndStep();

    EXPECT_FALSE(controller.ShowingPopUp());
    EXPECT_TRUE(controller.GetMouseButton(0));
}

TEST_F(InputController, TheSamePopUpShownTwiceIsListedOnceAndOneCloseFreesInput) {
    TBInputController& controller = Make();
    TestPopUp* popUp = PopUpBase::ShowPopup<TestPopUp>(PLAIN, nullptr);
    ASSERT_NE(popUp, nullptr);
    // Reports the same pop-up as shown once more by hand. If the controller listed it twice, the
    // single close below would take off one entry and leave input blocked for good.
    controller.CoreEventsPopupShown(popUp);
    controller.CoreEventsPopupClosed(popUp);
    EXPECT_FALSE(controller.ShowingPopUp());
}

TEST_F(InputController, AnAdvertBlocksFromItsStartUntilItFinishesOrFails) {
    TBInputController& controller = Make();
    PressAndStep();
    AdEvents::SendAdStartedShowEvent();
    // No frame step in between: the block starts with the event itself. A failed advert lifts it
    // just as directly, and since the finger is still down the held state shows again.
    EXPECT_FALSE(controller.GetMouseButton(0));
    AdEvents::SendAdFailedShowEvent();
    EXPECT_TRUE(controller.GetMouseButton(0));

    AdEvents::SendAdStartedShowEvent();
    EXPECT_FALSE(controller.GetMouseButton(0));
    AdEvents::SendAdShownEvent("reward");
    // The finishing advert releases every finger, so the touch that closed it
    // does not reach the game.
    EXPECT_FALSE(platform::Input::GetPointerHeld(0));
    m_engine.Step();
    // After a finished advert the answer stays false for another reason than before: the block is
    // over, but the finger was let go by the reset and needs a new press.
    EXPECT_FALSE(controller.GetMouseButton(0));
}

TEST_F(InputController, WithoutStoppingForAdvertsAStartDoesNotBlockButAFinishStillResetsInput) {
    // With the setting off the start event must not block. The reset on finishing does not depend
    // on the setting, so the pointer is released all the same.
    TBInputController& controller = Make(false);
    PressAndStep();
    AdEvents::SendAdStartedShowEvent();
    EXPECT_TRUE(controller.GetMouseButton(0));
    AdEvents::SendAdShownEvent("interstitial");
    EXPECT_FALSE(platform::Input::GetPointerHeld(0));
}

TEST_F(InputController, ADestroyedControllerNoLongerHearsEventsAndTheFacadeAnswersFalse) {
    // A Ref, so that the test can tell when the controller is gone without touching a dead object.
    platform::Ref<TBInputController> controller(&Make());
    PressAndStep();
    EXPECT_TRUE(TBInput::GetMouseButton(0));
    platform::Destroy(controller->GetGameObject());
    m_engine.Step();

    ASSERT_FALSE(controller);
    AdEvents::SendAdStartedShowEvent();  // must not reach the dead controller
    // The facade was given this controller earlier. It must notice that the object has died and
    // answer false instead of calling into it.
    EXPECT_FALSE(TBInput::GetMouseButton(0));
}

TEST(InputControllerAbsent, WithoutAControllerEveryQueryAnswersFalse) {
    testsupport::TestEngine engine;
    platform::Input::SimulatePointerDown(0, {1.0f, 1.0f});
    engine.Step();
    EXPECT_FALSE(TBInput::GetMouseButton(0));
    // The first query ran without this test having published anything. This publishes a facade
    // whose controller is null, the other way for a controller to be absent, and the answers must
    // be the same.
    TBCore::Brolvane::InitialiseCoreBrolvane(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(TBInput::GetMouseButtonDown(0));
    EXPECT_FALSE(TBInput::GetMouseButton(0));
}

TEST(InputControllerBooted, TheFirstScenesControllerHoldsTouchesBackWhileTheSettingsPopUpShows) {
    testsupport::TestEngine engine;
    testsupport::UseMemoryStorage();
    RegisterContent();
    ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
    // Gives the loaded scene a frame to start before the touch comes in.
    engine.Step();
    platform::Input::SimulatePointerDown(0, {5.0f, 5.0f});
    engine.Step();
    EXPECT_TRUE(TBInput::GetMouseButton(0));

    auto* popUp = PopUpBase::ShowPopup<TBUserInterface::PopUpSettings>(TBUserInterface::PopUpSettings::TEMPLATE_PATH,
                                                                       nullptr);
    ASSERT_NE(popUp, nullptr);
    engine.Step();
    EXPECT_FALSE(TBInput::GetMouseButton(0));
    popUp->Close();
    // Steps a whole second so that the pop-up has time to finish closing. The finger stays down
    // throughout, so the true answer comes from the lifted block and not from a new touch.
    engine.StepSeconds(1.0f);
    EXPECT_TRUE(TBInput::GetMouseButton(0));
}

}  // namespace
