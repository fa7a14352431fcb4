// Presses through the pointer: which widget a press reaches when widgets,
// covers and canvases overlap, and what presses, releases and clicks do.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/objects/Cloneable.h"
#include "platform/ui/EventSystem.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Selectables.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UIWorld.h"

using namespace platform;
using testsupport::UIWorld;

namespace {

// Position comes first, then size: this area spans 100 to 500 on both axes, with kInside at its
// centre and kOutside beyond it.
constexpr Rect kArea{100.0f, 100.0f, 400.0f, 400.0f};
constexpr Rect kFullScreen{0.0f, 0.0f, 1080.0f, 1920.0f};
constexpr Vector2 kInside{300.0f, 300.0f};
constexpr Vector2 kOutside{800.0f, 1500.0f};

// Every case starts with the button "Under" on the canvas "Screen"; the case
// adds what lies around it.
struct Scene {
    Canvas& screen;
    std::map<std::string, int>& clicks;

    // Looking the name up creates its counter at 0. The button may hold on to that counter while
    // more are added, because a std::map never moves its entries.
    Button& AddButton(const std::string& name, GameObject& parent) {
        return UIWorld::AddButton(name, parent, kArea, clicks[name]);
    }
    // The cover is a plain image with no click handler, on a canvas of its own, so it can only
    // block a press or let it pass.
    Image& AddCover(int sortingOrder) {
        Canvas& canvas = UIWorld::AddCanvas("PopUpCanvas", sortingOrder);
        return UIWorld::AddImage("Cover", canvas.GetGameObject(), kFullScreen);
    }
};

struct HitCase {
    const char* name;
    std::function<void(Scene&)> build;
    // Names must be listed in alphabetical order, since they are compared with names gathered from
    // a sorted map.
    std::vector<std::string> clicked;
    Vector2 tap = kInside;
};

const HitCase kHitCases[] = {
    {"NothingElse", [](Scene&) {}, {"Under"}},
    {"OutsideEveryRectangle", [](Scene&) {}, {}, kOutside},
    {"LaterSiblingDrawsOnTop", [](Scene& s) { s.AddButton("Over", s.screen.GetGameObject()); }, {"Over"}},
    {"EarlierSiblingIsBeneath",
     [](Scene& s) { s.AddButton("Over", s.screen.GetGameObject()).GetTransform().SetAsFirstSibling(); },
     {"Under"}},
    {"ObjectsKeptAcrossLoadsComeAfterTheLoadedScenes",
     [](Scene& s) {
         // As first sibling the kept canvas would lie beneath "Screen" by hierarchy order. Keeping
         // it across loads moves it behind the loaded scene's objects, so it is drawn later and
         // wins.
         Canvas& kept = UIWorld::AddCanvas("KeptCanvas");
         s.AddButton("Over", kept.GetGameObject());
         kept.GetTransform().SetAsFirstSibling();
         DontDestroyOnLoad(kept);
     },
     {"Over"}},
    {"HigherSortingOrderWinsOverHierarchyOrder",
     [](Scene& s) { s.AddButton("Back", UIWorld::AddCanvas("BackCanvas", -1).GetGameObject()); },
     {"Under"}},
    {"SortingLayerWinsOverSortingOrder",
     [](Scene& s) {
         // The sorting orders favour the screen, 10 against -10, so "Over" can win only if the
         // layer is compared first.
         Canvas& overlay = UIWorld::AddCanvas("OverlayCanvas", -10);
         overlay.SetSortingLayerID(SortingLayer::Define("Overlay"));
         s.screen.SetSortingOrder(10);
         s.AddButton("Over", overlay.GetGameObject());
     },
     {"Over"}},
    {"CoveringPopUpBlocksWhatIsUnder", [](Scene& s) { s.AddCover(1); }, {}},
    {"CoverThatIsNoRaycastTargetLetsPressesThrough", [](Scene& s) { s.AddCover(1).SetRaycastTarget(false); },
     {"Under"}},
    {"CoverUnderADisabledRaycasterLetsPressesThrough",
     [](Scene& s) {
         // Only the raycaster on the cover's canvas is switched off; the image itself stays
         // enabled and a raycast target.
         s.AddCover(1).GetCanvas()->GetGameObject().GetComponent<GraphicRaycaster>()->SetEnabled(false);
     },
     {"Under"}},
    {"InactiveCoverLetsPressesThrough", [](Scene& s) { s.AddCover(1).GetGameObject().SetActive(false); },
     {"Under"}},
    {"DisabledCoverImageLetsPressesThrough", [](Scene& s) { s.AddCover(1).SetEnabled(false); }, {"Under"}},
    {"CoverOnALowerCanvasIsBeneath", [](Scene& s) { s.AddCover(-1); }, {"Under"}},
    {"NestedCanvasWithoutItsOwnRaycasterIsNotHit",
     [](Scene& s) {
         Canvas& nested = UIWorld::AddCanvas("Nested", 0, &s.screen.GetGameObject());
         // Removed at once, so that it is gone before the tap. The button belongs to the nested
         // canvas, and the outer canvas's raycaster does not look in there.
         DestroyImmediate(*nested.GetGameObject().GetComponent<GraphicRaycaster>());
         s.AddButton("Over", nested.GetGameObject());
     },
     {"Under"}},
    {"PressOnAButtonsChildReachesTheButton",
     [](Scene& s) {
         Button& over = s.AddButton("Over", s.screen.GetGameObject());
         // The rectangle is relative to the button, so the label covers it completely and is what
         // the press hits. The click must then climb from the label to its parent.
         UIWorld::AddImage("Label", over.GetGameObject(), {0.0f, 0.0f, 400.0f, 400.0f});
     },
     {"Over"}},
    {"NonInteractableWidgetOnTopTakesThePressAndDoesNothing",
     [](Scene& s) { s.AddButton("Over", s.screen.GetGameObject()).SetInteractable(false); }, {}},
    {"DisabledButtonOnTopStillHidesWhatIsUnder",
     [](Scene& s) { s.AddButton("Over", s.screen.GetGameObject()).SetEnabled(false); }, {}},
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the case.
void PrintTo(const HitCase& testCase, std::ostream* out) { *out << testCase.name; }

// The engine is declared before the UI world, so it is built first and torn down last.
class HitTest : public ::testing::TestWithParam<HitCase> {
protected:
    testsupport::TestEngine m_engine;
    UIWorld m_world;
};

TEST_P(HitTest, TheTopMostRaycastTargetTakesThePress) {
    std::map<std::string, int> clicks;
    Scene scene{UIWorld::AddCanvas("Screen"), clicks};
    scene.AddButton("Under", scene.screen.GetGameObject());
    // Built after "Under", so a button added to the same canvas is a later sibling and lies on top
    // unless the case reorders it.
    GetParam().build(scene);

    UIWorld::Tap(GetParam().tap);

    std::vector<std::string> clicked;
    for (const auto& [name, count] : clicks) {
        if (count > 0) clicked.push_back(name);
        // A single tap may not click the same button twice, which the list of names alone would
        // hide.
        EXPECT_LE(count, 1) << name;
    }
    EXPECT_EQ(clicked, GetParam().clicked);
}

// The names become part of the test names, so they must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HitTest, ::testing::ValuesIn(kHitCases),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

// Writes down the pointer events it hears, as "<name> <event>".
class PointerRecorder : public Component, public IPointerDownHandler, public IPointerUpHandler,
                        public IPointerClickHandler {
public:
    // Keeps a reference to the log, which must outlive the recorder.
    PointerRecorder(std::vector<std::string>& log, std::string name, bool throws = false)
        : m_log(log), m_name(std::move(name)), m_throws(throws) {}

    void OnPointerDown(PointerEventData& data) override { Note("down", data); }
    void OnPointerUp(PointerEventData& data) override { Note("up", data); }
    void OnPointerClick(PointerEventData& data) override { Note("click", data); }

private:
    void Note(const char* what, const PointerEventData& data) {
        const GameObject* hit = data.pointerCurrentRaycast.Get();
        // Written before the throw, so a failing handler still leaves its line. The object named
        // after "over" is what the pointer is on now, which need not be the object hearing the
        // event.
        m_log.push_back(m_name + " " + what + " over " + (hit != nullptr ? hit->GetName() : "nothing"));
        if (m_throws) throw std::runtime_error("handler failed");
    }

    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_throws;
};

class PointerEvents : public ::testing::Test {
protected:
    // Adding a canvas needs the engine and the UI world. Both are declared above the canvas
    // member, so they already exist when it is initialised.
    PointerEvents() : m_canvas(UIWorld::AddCanvas("Screen")) {}

    GameObject& AddTarget(const std::string& name, Rect area) {
        GameObject& object = UIWorld::AddImage(name, m_canvas.GetGameObject(), area).GetGameObject();
        object.AddComponent<PointerRecorder>(m_log, name);
        return object;
    }

    testsupport::TestEngine m_engine;
    UIWorld m_world;
    Canvas& m_canvas;
    std::vector<std::string> m_log;
};

TEST_F(PointerEvents, DownUpAndClickReachTheNearestHandlerUpTheHierarchy) {
    GameObject& panel = AddTarget("Panel", kArea);
    // Relative to the panel at (100, 100), the icon covers 100 to 200 on both axes, so the press
    // at (150, 150) hits it. It has no handler, and the panel hears the events while the icon is
    // still reported as hit.
    UIWorld::AddImage("Icon", panel, {0.0f, 0.0f, 100.0f, 100.0f});

    UIWorld::Press({150.0f, 150.0f});
    UIWorld::Release({150.0f, 150.0f});

    EXPECT_EQ(m_log, (std::vector<std::string>{"Panel down over Icon", "Panel up over Icon", "Panel click over Icon"}));
}

TEST_F(PointerEvents, AReleaseOverAnotherHandlerEndsThePressWithoutAClick) {
    AddTarget("Left", {0.0f, 0.0f, 500.0f, 500.0f});
    AddTarget("Right", {500.0f, 0.0f, 500.0f, 500.0f});

    UIWorld::Press({250.0f, 250.0f});
    // The pointer crosses to "Right" while held down. The release still goes to "Left", which took
    // the press, but a click needs the same handler at both ends.
    Input::SimulatePointerMove(0, {750.0f, 250.0f});
    UIWorld::Release({750.0f, 250.0f});

    EXPECT_EQ(m_log, (std::vector<std::string>{"Left down over Left", "Left up over Right"}));
}

TEST_F(PointerEvents, AThrowingHandlerIsLoggedAndTheOthersOnItsObjectStillHear) {
    GameObject& target = AddTarget("Target", kArea);
    // Throws on down, up and click alike. All six lines must still appear, so an exception may not
    // cut short the rest of the press.
    target.AddComponent<PointerRecorder>(m_log, "Second", true);
    testsupport::LogCapture log;

    UIWorld::Tap(kInside);

    EXPECT_EQ(m_log, (std::vector<std::string>{"Target down over Target", "Second down over Target",
                                               "Target up over Target", "Second up over Target",
                                               "Target click over Target", "Second click over Target"}));
    EXPECT_TRUE(log.Contains("handler failed"));
}

TEST_F(PointerEvents, AResetPointerDropsItsPressWithoutAnUp) {
    AddTarget("Target", kArea);
    UIWorld::Press(kInside);
    Input::Reset();
    // A frame has to pass for the event system to notice the reset; the release that follows then
    // finds no press to end.
    m_engine.Step();
    UIWorld::Release(kInside);

    EXPECT_EQ(m_log, (std::vector<std::string>{"Target down over Target"}));
}

TEST_F(PointerEvents, PressingSelectsAnInteractableWidgetAndAnythingElseClearsTheSelection) {
    int clicks = 0;
    // Both buttons add to one counter, so the final count of 1 also proves that the locked one
    // never clicked.
    Button& button = UIWorld::AddButton("Button", m_canvas.GetGameObject(), {0.0f, 0.0f, 200.0f, 200.0f}, clicks);
    Button& locked = UIWorld::AddButton("Locked", m_canvas.GetGameObject(), {300.0f, 0.0f, 200.0f, 200.0f}, clicks);
    locked.SetInteractable(false);
    UIWorld::AddImage("Plain", m_canvas.GetGameObject(), {600.0f, 0.0f, 200.0f, 200.0f});
    EventSystem* eventSystem = EventSystem::current();
    ASSERT_NE(eventSystem, nullptr);

    UIWorld::Tap({100.0f, 100.0f});
    EXPECT_EQ(eventSystem->GetCurrentSelectedGameObject(), &button.GetGameObject());
    UIWorld::Tap({700.0f, 100.0f});
    EXPECT_EQ(eventSystem->GetCurrentSelectedGameObject(), nullptr);
    // Selects from code, so that the tap on the locked button has a selection to clear.
    button.Select();
    UIWorld::Tap({400.0f, 100.0f});
    EXPECT_EQ(eventSystem->GetCurrentSelectedGameObject(), nullptr);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, AToggleFlipsOnEachClickWhileInteractable) {
    auto& toggle = UIWorld::AddImage("Toggle", m_canvas.GetGameObject(), kArea).GetGameObject().AddComponent<Toggle>();
    std::vector<bool> changes;
    // The toggle starts switched on, so the first click reports false and the second true. The
    // third comes while it is not interactable and changes nothing, leaving it on.
    toggle.onValueChanged.AddListener([&changes](bool isOn) { changes.push_back(isOn); });

    UIWorld::Tap(kInside);
    UIWorld::Tap(kInside);
    toggle.SetInteractable(false);
    UIWorld::Tap(kInside);

    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(toggle.GetIsOn());
}

// A component of the template that its button acts on.
class ClickTarget : public Cloneable<ClickTarget> {
public:
    int clicks = 0;
};

TEST_F(PointerEvents, ACopiedButtonActsOnTheCopyOfItsTargetAndDropsRunTimeListeners) {
    int originalRunTimeClicks = 0;
    Button& original = UIWorld::AddButton("Template", m_canvas.GetGameObject(), kArea, originalRunTimeClicks);
    auto& target = original.GetGameObject().AddComponent<ClickTarget>();
    // The lambda captures nothing and acts on the component it is handed, which lets the copied
    // button pass its own object's target instead of this one.
    original.onClick.AddPersistentListener<ClickTarget>(target, [](ClickTarget& self) { ++self.clicks; });
    // Original and copy share the same area, so the original is put to sleep to keep it from
    // taking the tap. The copy starts inactive too and has to be woken.
    original.GetGameObject().SetActive(false);

    GameObject& copy = Instantiate(original.GetGameObject(), &m_canvas.GetGameObject());
    copy.SetActive(true);
    UIWorld::Tap(kInside);

    EXPECT_EQ(copy.GetComponent<ClickTarget>()->clicks, 1);
    EXPECT_EQ(target.clicks, 0);
    EXPECT_EQ(originalRunTimeClicks, 0);
    // The click counter that AddButton attached is a run-time listener, and such listeners stay
    // with the original.
    EXPECT_EQ(copy.GetComponent<Button>()->onClick.GetRuntimeListenerCount(), 0);
}

TEST(EventSystemChoice, TheFirstEnabledEventSystemDispatchesAndAnotherTakesOverWhenItIsDisabled) {
    testsupport::TestEngine engine;
    // Only static helpers of UIWorld are used here and no instance is made, so these two are the
    // event systems the test chooses between.
    auto& first = GameObject::Create("First").AddComponent<EventSystem>();
    auto& second = GameObject::Create("Second").AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), &second);

    int clicks = 0;
    UIWorld::AddButton("Button", UIWorld::AddCanvas("Screen").GetGameObject(), kArea, clicks);
    UIWorld::Tap(kInside);
    // Exactly one click: the disabled event system must not dispatch the same tap again.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
