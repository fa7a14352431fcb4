// The framework's screen stack: pushing, replacing and popping screens made
// from templates under the root canvas, hiding what is covered and
// destroying what is taken off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/Screen.h"
#include "core/ui/ScreenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/Resources.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UIWorld.h"

namespace {

using TBUserInterface::Screen;
using TBUserInterface::ScreenManager;

constexpr const char* SCREEN_A = "Tests/Screens/A";
constexpr const char* SCREEN_B = "Tests/Screens/B";
constexpr const char* SCREEN_C = "Tests/Screens/C";
constexpr const char* NOT_A_SCREEN = "Tests/Screens/Plain";

// Registers a builder that makes a fresh object on each call, with a fixed size and position for
// the layout test to compare. With withScreen false the path is known but its root has no Screen,
// which is a different failure from an unregistered path. The lambda keeps only the name pointer,
// so the name must outlive the registration; string literals do.
void RegisterScreen(const char* path, const char* name, bool withScreen) {
    platform::Resources::RegisterTemplate(path, [name, withScreen](platform::GameObject* parent) -> platform::GameObject& {
        platform::GameObject& root = platform::GameObject::Create(name, parent);
        auto& rect = root.AddComponent<platform::RectTransform>();
        rect.SetSizeDelta({300.0f, 200.0f});
        rect.SetAnchoredPosition({12.0f, 34.0f});
        if (withScreen) root.AddComponent<Screen>();
        return root;
    });
}

using Names = std::vector<std::string>;

// Holds an engine, a UI world, three screen templates and one template without a Screen. Members
// are built in the order they are declared, so the engine exists before the UI world, and both
// exist before the constructor body makes the canvas. The root canvas must be set before a test
// pushes anything, as new screens are parented to it.
class ScreenStack : public ::testing::Test {
protected:
    ScreenStack() {
        RegisterScreen(SCREEN_A, "A", true);
        RegisterScreen(SCREEN_B, "B", true);
        RegisterScreen(SCREEN_C, "C", true);
        RegisterScreen(NOT_A_SCREEN, "Plain", false);
        m_canvas = &testsupport::UIWorld::AddCanvas("RootCanvas");
        m_canvas->GetGameObject().AddComponent<platform::CanvasScaler>().SetReferenceResolution({1080.0f, 1920.0f});
        m_screens = ScreenManager::Instance();
        m_screens->SetRootCanvas(m_canvas);
    }

    // The stack bottom first, by the screens' template names.
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (const auto& screen : m_screens->GetScreenStack()) {
            // Only the first letter is compared, so whatever the instance name carries after it
            // does not matter; template names in this fixture must therefore differ in their first
            // letter. An empty stack entry shows up as "-" instead of being dereferenced.
            names.push_back(screen ? screen->GetName().substr(0, 1) : "-");
        }
        return names;
    }
    // Reads the screen's own active flag, not that of its parents, and counts null as not shown.
    static bool Shown(const Screen* screen) { return screen != nullptr && screen->GetGameObject().activeSelf(); }

    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    platform::Canvas* m_canvas = nullptr;
    ScreenManager* m_screens = nullptr;
};

TEST_F(ScreenStack, APushedScreenIsANewInstanceUnderTheRootCanvasWithTheTemplatesLayout) {
    Screen* a = m_screens->PushScreen(SCREEN_A);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetTransform().GetParent(), &m_canvas->GetTransform());
    const auto* rect = a->GetGameObject().GetComponent<platform::RectTransform>();
    EXPECT_EQ(rect->GetAnchoredPosition(), (platform::Vector2{12.0f, 34.0f}));
    EXPECT_EQ(rect->GetSizeDelta(), (platform::Vector2{300.0f, 200.0f}));
    // The cached model must stay out of the stack: if it were pushed itself, popping it would
    // destroy what later pushes are made from.
    EXPECT_NE(a, m_screens->GetScreenModel(SCREEN_A));
    EXPECT_EQ(m_screens->GetCurrentScreen(), a);
    EXPECT_EQ(m_screens->GetScreenStackCount(), 1);
    EXPECT_EQ(m_screens->GetCanvasRefResolution(), (platform::Vector2{1080.0f, 1920.0f}));
}

TEST_F(ScreenStack, PushHidesTheCoveredScreenAndPopDestroysTheTopAndShowsTheOneBeneath) {
    Screen* a = m_screens->PushScreen(SCREEN_A);
    Screen* b = m_screens->PushScreen(SCREEN_B);
    EXPECT_EQ(StackNames(), (Names{"A", "B"}));
    EXPECT_FALSE(Shown(a));
    EXPECT_TRUE(Shown(b));

    // A Ref turns false once its object is destroyed, so it can be tested after the pop, when the
    // raw pointer b may no longer be used. The frame step comes first so that the destruction has
    // been carried out.
    platform::Ref<Screen> popped(b);
    m_screens->PopScreen();
    m_engine.Step();
    EXPECT_FALSE(popped);
    EXPECT_EQ(StackNames(), (Names{"A"}));
    EXPECT_TRUE(Shown(a));
}

TEST_F(ScreenStack, PushBehindDrawsTheNewScreenUnderThePreviousTop) {
    Screen* a = m_screens->PushScreen(SCREEN_A);
    // Taken before the second push, because that push moves A. If A sits at index 0, B takes 0 and
    // A ends up above it, yet B is still the current screen: draw order and stack order differ
    // here.
    const int index = a->GetTransform().GetSiblingIndex();
    Screen* b = m_screens->PushScreen(SCREEN_B, true);
    EXPECT_EQ(b->GetTransform().GetSiblingIndex(), index);
    EXPECT_GT(a->GetTransform().GetSiblingIndex(), b->GetTransform().GetSiblingIndex());
    EXPECT_EQ(m_screens->GetCurrentScreen(), b);
}

TEST_F(ScreenStack, ReplaceDestroysTheTopAndKeepsTheRest) {
    m_screens->PushScreen(SCREEN_A);
    // Held as a Ref because the replace destroys B and the test then asks whether it is gone.
    platform::Ref<Screen> b(m_screens->PushScreen(SCREEN_B));
    Screen* c = m_screens->ReplaceScreen(SCREEN_C);
    m_engine.Step();
    EXPECT_FALSE(b);
    EXPECT_EQ(StackNames(), (Names{"A", "C"}));
    EXPECT_TRUE(Shown(c));
}

TEST_F(ScreenStack, ReplacingAtAStackLevelKeepsThatManyScreensBeneath) {
    struct Case {
        const char* name;
        int stackLevel;
        Names expect;
    };
    // The level is the number of screens kept from the bottom of the stack A, B. Level 1 keeps A,
    // drops B and pushes C, giving A, C. Levels of 2 or more leave nothing to drop, so C is simply
    // added, and -1 behaves as 0.
    const Case cases[] = {
        {"level 0 replaces all", 0, {"C"}},
        {"level 1 keeps the bottom", 1, {"A", "C"}},
        {"level at the size only pushes", 2, {"A", "B", "C"}},
        {"level above the size only pushes", 5, {"A", "B", "C"}},
        {"a negative level replaces all", -1, {"C"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Brings the stack back to A alone whatever the case before left on it, so each case
        // starts from A, B.
        m_screens->ReplaceAllScreens(SCREEN_A);
        Screen* b = m_screens->PushScreen(SCREEN_B);
        m_screens->ReplaceScreenAtStackLevel(SCREEN_C, test.stackLevel);
        m_engine.Step();
        EXPECT_EQ(StackNames(), test.expect);
        // The previous top is hidden whether or not it was replaced.
        if (test.expect.size() == 3) {
            // B is still alive only when all three screens remain. In the other cases it has been
            // destroyed and the pointer must not be read.
            EXPECT_FALSE(Shown(b));
        }
    }
}

TEST_F(ScreenStack, BackAndBackgroundClicksPopTheScreen) {
    m_screens->PushScreen(SCREEN_A);
    m_screens->PushScreen(SCREEN_B)->OnBackPressed();
    // Checked without a frame step: the popped screen leaves the stack at once, even if its object
    // goes later.
    EXPECT_EQ(StackNames(), (Names{"A"}));
    m_screens->GetCurrentScreen()->OnBlackClicked();
    m_engine.Step();
    EXPECT_EQ(m_screens->GetScreenStackCount(), 0);
    EXPECT_EQ(m_screens->GetCurrentScreen(), nullptr);
}

TEST_F(ScreenStack, PathsWithoutAScreenDoNothingAndEmptyStacksCountTheMissingScreenAsNone) {
    // Two ways to fail: this path builds an object that has no Screen, the next has no template at
    // all. Both must give null, and the pushes and replaces below must leave the stack empty.
    EXPECT_EQ(m_screens->GetScreenModel(NOT_A_SCREEN), nullptr);
    EXPECT_EQ(m_screens->GetScreenModel("Tests/Screens/Missing"), nullptr);
    EXPECT_EQ(m_screens->PushScreen(NOT_A_SCREEN), nullptr);
    EXPECT_EQ(m_screens->ReplaceScreen("Tests/Screens/Missing"), nullptr);
    EXPECT_EQ(m_screens->ReplaceAllScreens(NOT_A_SCREEN), nullptr);
    EXPECT_EQ(m_screens->GetScreenStackCount(), 0);

    // Popping an empty stack must be harmless, and replacing on one has nothing to take off, so it
    // acts as a plain push.
    m_screens->PopScreen();
    EXPECT_NE(m_screens->ReplaceScreen(SCREEN_A), nullptr);
    EXPECT_EQ(StackNames(), (Names{"A"}));
}

TEST_F(ScreenStack, ModelsAreBuiltOnceAndLookedUpIgnoringCase) {
    Screen* model = m_screens->GetScreenModel(SCREEN_A);
    ASSERT_NE(model, nullptr);
    // The model exists only to be copied, so it must not be active in the scene. Getting the same
    // pointer back for the lower-case path shows that the lookup found the first model and did not
    // build a second one.
    EXPECT_FALSE(model->GetGameObject().activeInHierarchy());
    EXPECT_EQ(m_screens->GetScreenModel("tests/screens/a"), model);
    EXPECT_NE(m_screens->PushScreen(*model), nullptr);
}

}  // namespace
