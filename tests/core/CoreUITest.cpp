// The core UI and its small pieces: the information pop-up from its template
// (closed by a press on its button), the first scene's core canvas, the
// safe-area canvas, the loading spinner, the invisible touch catcher, and the
// pop-up and screen the statistics of use name.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "content/ui/CoreUITemplates.h"
#include "core/stats/UseStatsManager.h"
#include "core/ui/LoadingSpinnerWidget.h"
#include "core/ui/NonDrawingGraphic.h"
#include "core/ui/PopUpInfo.h"
#include "core/ui/TambleCanvas.h"
#include "core/utils/time/TimeUtils.h"
#include "platform/ui/EventSystem.h"
#include "platform/objects/SceneManager.h"
#include "platform/ui/Screen.h"
#include "tests/core/PopUpFixture.h"

namespace {

using namespace popuptest;
using Content::CoreUITemplates;
using TBCore::UI::PopUpInfo;
using testsupport::UIWorld;

// The information pop-up's body text, or none when no pop-up is showing.
std::optional<std::string> ShownInfoText() {
    auto* popUp = platform::FindObjectOfType<PopUpInfo>();
    // A pop-up whose body text object is not set reads the same as no pop-up at all.
    if (popUp == nullptr || !popUp->m_bodyText) return std::nullopt;
    return popUp->m_bodyText->GetText();
}

// A press on the information pop-up's close button, as a player makes it.
void TapCloseButton() {
    auto* popUp = platform::FindObjectOfType<PopUpInfo>();
    // A failed assertion leaves this helper but not the test that called it, so the test's later
    // checks still run and report as well.
    ASSERT_NE(popUp, nullptr);
    // The path starts below the pop-up's own object, so renaming either the panel or the button in
    // the template makes the assertion under it fail before the pointer is used.
    platform::Transform* button = popUp->GetTransform().Find("Panel/CloseButton");
    ASSERT_NE(button, nullptr);
    // The press goes to the middle of the button as a screen position instead of calling the
    // button, so anything lying over the button would take it.
    UIWorld::Tap(UIWorld::CentreOf(*button->GetGameObject().GetComponent<platform::Button>()));
}

// Gives the tests a world whose core interface already knows the information pop-up's template.
// Member m_world is built before the constructor body runs, so the interface exists by the time
// the body sets its template.
class CoreUIInfo : public ::testing::Test {
protected:
    CoreUIInfo() {
        CoreUITemplates::Register();
        m_world.m_coreUIInterface->m_templateInfoPopUp = CoreUITemplates::INFO_POP_UP;
    }

    PopUpWorld m_world;
};

// An empty override counts as no override: the first case shows "Try again later.", while the
// empty string and the missing value both show the default text.
TEST_F(CoreUIInfo, TheOverrideReplacesTheBodyTextOnlyWhenItHasText) {
    struct TextCase {
        std::optional<std::string> override;
        std::string shown;
    };
    const TextCase cases[] = {
        {std::string("Try again later."), "Try again later."},
        {std::string(), CoreUITemplates::INFO_DEFAULT_TEXT},
        {std::nullopt, CoreUITemplates::INFO_DEFAULT_TEXT},
    };
    for (const TextCase& textCase : cases) {
        Brolvane::Core()->ShowPopUpInfo(nullptr, textCase.override);
        EXPECT_EQ(ShownInfoText(), textCase.shown);
        // A second of frames lets the closed pop-up go away. Without it the next round's search by
        // type could find the old pop-up and read its text.
        platform::FindObjectOfType<PopUpInfo>()->Close();
        m_world.m_engine.StepSeconds(1.0f);
        EXPECT_EQ(ShownInfoText(), std::nullopt);
    }
}

// The close callback belongs to the end of the outro, not to the press: the count is still 0
// straight after the tap and reaches 1 only as frames run.
TEST_F(CoreUIInfo, APressOnTheCloseButtonClosesItThroughItsOutro) {
    int closed = 0;
    Brolvane::Core()->ShowPopUpInfo([&closed] { ++closed; }, std::nullopt);
    // Half a second passes first, so the press lands on a pop-up that has been open for a while,
    // not on one in its first frame.
    m_world.m_engine.StepSeconds(0.5f);

    TapCloseButton();
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(m_world.m_engine.StepUntil([&closed] { return closed == 1; }, 30));
    // One more frame runs after the callback before the pop-up must be gone, both from the search
    // by type and from the count of active pop-ups.
    m_world.m_engine.Step();
    EXPECT_EQ(ShownInfoText(), std::nullopt);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

// The button spans 400 to 680 across and 800 to 920 up, so (540, 860) is its centre. The first tap
// proves that the point reaches the button; without it, a tap that simply missed would look the
// same as one the pop-up blocked. The count must then stay at 1.
TEST_F(CoreUIInfo, WhileItShowsNothingUnderItCanBePressed) {
    int clicks = 0;
    UIWorld::AddButton("Play", m_world.m_canvas->GetGameObject(), {400, 800, 280, 120}, clicks);
    UIWorld::Tap({540, 860});
    Brolvane::Core()->ShowPopUpInfo(nullptr, std::nullopt);
    UIWorld::Tap({540, 860});
    EXPECT_EQ(clicks, 1);
}

// Covers the two ways a request can find nothing to show: an interface with no template, and a
// core UI that no interface was given to. Neither may crash or leave a pop-up counted as active.
TEST_F(CoreUIInfo, WithoutATemplateOrADelegateNothingIsShown) {
    m_world.m_coreUIInterface->m_templateInfoPopUp.reset();
    // A body text is passed on purpose, to show that an override does not make up for the missing
    // template.
    Brolvane::Core()->ShowPopUpInfo(nullptr, std::string("text"));
    EXPECT_EQ(ShownInfoText(), std::nullopt);

    // This separate instance has no interface behind it, so it answers with a null canvas and
    // drops the request. The last check shows that the shared core access still answers with the
    // world's canvas meanwhile.
    TBCore::UI::CoreUI undelegated;
    undelegated.ShowInfoPopUp(nullptr, std::nullopt);
    EXPECT_EQ(undelegated.GetCanvas(), nullptr);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_EQ(Brolvane::Core()->GetCanvas(), m_world.m_canvas);
}

// The core access must notice that its interface is gone. After the frame that completes the
// destruction, the canvas is null and a pop-up request is ignored, instead of either reaching the
// dead object.
TEST_F(CoreUIInfo, ADestroyedInterfaceIsNoLongerAsked) {
    platform::Destroy(m_world.m_coreUIInterface->GetGameObject());
    m_world.m_engine.Step();
    EXPECT_EQ(Brolvane::Core()->GetCanvas(), nullptr);
    Brolvane::Core()->ShowPopUpInfo(nullptr, std::nullopt);
    EXPECT_EQ(ShownInfoText(), std::nullopt);
}

// Runs the real start-up content without the pop-up fixture, so the scene itself has to supply the
// canvas, the event system and the template. The order matters: storage is switched to memory
// before the engine starts, and the content is registered before the scene is loaded by name.
TEST(CoreUIFirstScene, TheFirstSceneGivesTheCoreCanvasAnEventSystemAndTheInformationPopUp) {
    testsupport::UseMemoryStorage();
    testsupport::TestEngine engine;
    RegisterContent();
    ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
    engine.Step();

    const platform::Ref<platform::Canvas> canvas = Brolvane::Core()->GetCanvas();
    ASSERT_TRUE(canvas);
    // The comparison is with the root of the hierarchy, so the canvas may sit at any depth under
    // the start-up object.
    EXPECT_EQ(canvas->GetTransform().GetRoot().GetGameObject().GetName(), Content::BootScene::START_UP_OBJECT_NAME);
    // The tap on the close button further down depends on this event system.
    EXPECT_NE(platform::EventSystem::current(), nullptr);

    int closed = 0;
    Brolvane::Core()->ShowPopUpInfo([&closed] { ++closed; }, std::string("Offline"));
    EXPECT_EQ(ShownInfoText(), "Offline");
    engine.StepSeconds(0.5f);
    TapCloseButton();
    EXPECT_TRUE(engine.StepUntil([&closed] { return closed == 1; }, 30));
}

// One safe area with the two inset switches, and the offsets they should lead to. The rectangle is
// x, y, width, height from the bottom left: {0, 100, 1000, 1800} leaves 100 below, and its top
// edge at 100 + 1800 = 1900 leaves 100 above.
struct SafeAreaCase {
    const char* name;
    platform::Rect safeArea;
    bool top;
    bool bottom;
    // Distance of the lower left corner from its anchor; a positive y lifts the bottom edge.
    platform::Vector2 offsetMin;
    // Distance of the upper right corner from its anchor; a negative y lowers the top edge, hence
    // -100 for an inset of 100.
    platform::Vector2 offsetMax;
};

// On a 1000 x 2000 screen with a canvas 1000 x 2000 units high.
const SafeAreaCase kSafeAreaCases[] = {
    {"NotchAndGestureBar", {0, 100, 1000, 1800}, true, true, {0, 100}, {0, -100}},
    {"BottomOnly", {0, 100, 1000, 1800}, false, true, {0, 100}, {0, 0}},
    {"TopOnly", {0, 100, 1000, 1800}, true, false, {0, 0}, {0, -100}},
    {"TopNotchWithoutABottomInsetGetsNothing", {0, 0, 1000, 1900}, true, true, {0, 0}, {0, 0}},
};

// A safe area that starts at y 0 gives no insets at all, not even at the top: in the last case the
// area ends at 1900 of 2000 with both switches on, and the offsets stay zero.
TEST(TambleCanvasSafeArea, InsetsFollowTheSafeAreaOnlyWhenItStartsAboveTheBottomEdge) {
    testsupport::TestEngine engine;
    platform::Screen::SetResolution(1000, 2000);
    for (const SafeAreaCase& safeCase : kSafeAreaCases) {
        SCOPED_TRACE(safeCase.name);
        platform::Screen::SetSafeArea(safeCase.safeArea);
        platform::Canvas& canvas = UIWorld::AddCanvas("CoreCanvas");
        // Stretching puts the anchors on the parent's corners, so the offsets checked below are
        // the insets themselves. The anchors are checked again afterwards because the insets must
        // go into the offsets alone.
        canvas.GetRectTransform()->Stretch();
        auto& tamble = canvas.GetGameObject().AddComponent<TBCore::UI::TambleCanvas>();
        // The fields are filled in before the step, because the component works out its layout
        // from them during that frame.
        tamble.m_canvas = &canvas;
        tamble.m_useTopSafeArea = safeCase.top;
        tamble.m_useBottomSafeArea = safeCase.bottom;
        engine.Step();

        const platform::RectTransform& rect = *canvas.GetRectTransform();
        EXPECT_EQ(rect.GetAnchorMin(), platform::Vector2::Zero());
        EXPECT_EQ(rect.GetAnchorMax(), platform::Vector2::One());
        EXPECT_EQ(rect.GetOffsetMin(), safeCase.offsetMin);
        EXPECT_EQ(rect.GetOffsetMax(), safeCase.offsetMax);
        // Clears this case's canvas away before the next one is made under the same name.
        platform::Destroy(canvas.GetGameObject());
        engine.Step();
    }
}

// With a picture the background object is active and carries it; with none the object is switched
// off and its sprite stays empty.
TEST(TambleCanvasBackground, TheBackgroundShowsItsPictureOrIsHidden) {
    testsupport::TestEngine engine;
    const std::optional<std::string> sprites[] = {std::string("Splash"), std::nullopt};
    for (const std::optional<std::string>& sprite : sprites) {
        platform::Canvas& canvas = UIWorld::AddCanvas("CoreCanvas");
        platform::Image& background = UIWorld::AddImage("Background", canvas.GetGameObject(), {0, 0, 10, 10});
        auto& tamble = canvas.GetGameObject().AddComponent<TBCore::UI::TambleCanvas>();
        tamble.m_canvas = &canvas;
        tamble.m_backgroundImage = &background;
        tamble.m_bgSprite = sprite;
        engine.Step();
        EXPECT_EQ(background.GetGameObject().activeSelf(), sprite.has_value());
        EXPECT_EQ(background.GetSprite(), sprite);
        platform::Destroy(canvas.GetGameObject());
        engine.Step();
    }
}

// Follows the count of pending requests through its edges, with the spinner's own object and a
// companion object switched on and off together.
TEST(LoadingSpinner, ShowsWhileRequestsArePendingAndNeverCountsBelowZero) {
    testsupport::TestEngine engine;
    platform::GameObject& companion = platform::GameObject::Create("Dimmer");
    platform::GameObject& object = platform::GameObject::Create("Spinner");
    // The object is inactive while the widget is added, so the list of companions can be filled in
    // before activation runs the widget's start-up code.
    object.SetActive(false);
    auto& spinner = object.AddComponent<TBCore::UI::LoadingSpinnerWidget>();
    spinner.m_turnOnObjects = {&companion};
    // Activation with nothing pending makes the widget switch itself and the companion off again.
    object.SetActive(true);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_FALSE(companion.activeSelf());

    // Two requests added and one removed leave one pending, so both objects stay on.
    spinner.AddRequest();
    spinner.AddRequest();
    spinner.RemoveRequest();
    EXPECT_TRUE(object.activeSelf());
    EXPECT_TRUE(companion.activeSelf());
    // The first removal takes the count from 1 to 0, and the second has nothing left to remove.
    spinner.RemoveRequest();
    spinner.RemoveRequest();
    EXPECT_EQ(spinner.GetNumPendingRequests(), 0);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_FALSE(companion.activeSelf());
    // Shows why the count must stop at zero: had it reached -1, this request would only bring it
    // back to 0 and the spinner would stay hidden.
    spinner.AddRequest();
    EXPECT_TRUE(object.activeSelf());
}

TEST(NonDrawingGraphic, DrawsNothingButCatchesPressesForItsButton) {
    testsupport::TestEngine engine;
    UIWorld ui;
    platform::Canvas& canvas = UIWorld::AddCanvas("Screen");
    platform::GameObject& area =
        UIWorld::AddRect("TouchArea", canvas.GetGameObject(), {0, 0, 500, 500}).GetGameObject();
    auto& graphic = area.AddComponent<TBCore::UI::NonDrawingGraphic>();
    int clicks = 0;
    area.AddComponent<platform::Button>().onClick.AddListener([&clicks] { ++clicks; });

    graphic.Rebuild();
    // Changing the colour normally marks a graphic for redrawing; here neither the vertices nor
    // the material may become dirty.
    graphic.SetColor({1, 0, 0, 1});
    EXPECT_FALSE(graphic.IsVerticesDirty());
    EXPECT_FALSE(graphic.IsMaterialDirty());
    EXPECT_TRUE(graphic.GetVertices().empty());
    // Staying a raycast target is what lets the button on the same object receive the press at
    // (250, 250), the middle of the 500 by 500 area.
    EXPECT_TRUE(graphic.GetRaycastTarget());
    UIWorld::Tap({250, 250});
    EXPECT_EQ(clicks, 1);
}

// The names come from what is showing on the core canvas, so the test stacks a visible screen, a
// pop-up and an inactive screen there.
TEST(UseStatsOnScreen, TheSessionEventNamesTheTopPopUpAndScreenOnTheCoreCanvas) {
    PopUpWorld world;
    TBCore::Stats::UseStatsManager stats;
    platform::Canvas& screen = UIWorld::AddCanvas("MainScreen", 0, &world.m_canvas->GetGameObject());
    screen.SetOverrideSorting(true);
    PopUpBase* popUp = PopUpBase::ShowPopup<TestPopUp>(PLAIN, nullptr);
    ASSERT_NE(popUp, nullptr);
    // This canvas has the higher order, 5 against 0, but is inactive, so it must not be named in
    // place of MainScreen.
    UIWorld::AddCanvas("HiddenScreen", 5, &world.m_canvas->GetGameObject()).GetGameObject().SetActive(false);

    const auto parameters = stats.GetSessionEventParameters(TBCore::Utils::TimeUtils::GetEpochTimeMills() + 5000);
    ASSERT_TRUE(parameters.has_value());
    std::vector<std::string> named;
    for (const auto& parameter : *parameters) {
        if (parameter.name != "pop_up_name" && parameter.name != "screen_name") continue;
        // A value that is not text becomes "?", which makes the comparison fail with a readable
        // message instead of using a null pointer.
        const auto* text = parameter.value.AsString();
        named.push_back(parameter.name + "=" + (text != nullptr ? *text : "?"));
    }
    // The vector comparison also fixes the order, pop-up before screen, and that each name appears
    // once.
    EXPECT_EQ(named, (std::vector<std::string>{"pop_up_name=" + popUp->GetName(), "screen_name=MainScreen"}));
}

}  // namespace
