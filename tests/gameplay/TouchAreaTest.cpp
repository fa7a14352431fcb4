// The touch source: presses through the UI's hit-tested dispatch reach the
// press event, a covered area hears nothing, and a press whose pointer-up
// was lost in a screen change is ended once from the raw release.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/touch/TouchArea.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UIWorld.h"

namespace {

using TBGameplay::TouchArea;
using testsupport::UIWorld;
using PressType = TouchArea::PressType;

// An area this size covers the canvas, so CENTRE hits it and the point (-50, -50) in the last test
// misses it.
constexpr platform::Rect SCREEN{0, 0, 1080, 1920};
constexpr platform::Vector2 CENTRE{540, 960};

class TouchAreaTest : public ::testing::Test {
protected:
    TouchAreaTest() {
        m_canvas = &UIWorld::AddCanvas("Canvas");
        // The handler writes to the two vectors, which are declared before m_listener, so the
        // subscription is destroyed before they are.
        m_listener = TouchArea::Input.Subscribe([this](PressType press) {
            m_presses.push_back(press);
            // Samples the shared flag inside the event, so a test can tell whether it changed
            // before or after listeners were called.
            m_pressedWhenHeard.push_back(TouchArea::s_pressed);
        });
    }

    TouchArea& AddArea(const char* name, platform::Canvas& canvas) {
        return UIWorld::AddImage(name, canvas.GetGameObject(), SCREEN).GetGameObject().AddComponent<TouchArea>();
    }

    testsupport::TestEngine m_engine;
    UIWorld m_ui;
    platform::Canvas* m_canvas = nullptr;
    std::vector<PressType> m_presses;
    std::vector<bool> m_pressedWhenHeard;
    TBCore::Events::Subscription m_listener;
};

TEST_F(TouchAreaTest, APressThroughTheUIRaisesDownThenUp) {
    AddArea("Touch", *m_canvas);

    UIWorld::Press(CENTRE);
    EXPECT_EQ(m_presses, std::vector<PressType>{PressType::DOWN});
    EXPECT_TRUE(TouchArea::s_pressed);

    UIWorld::Release(CENTRE);
    EXPECT_EQ(m_presses, (std::vector<PressType>{PressType::DOWN, PressType::UP}));
    // The flag is already up to date when the event is raised: true during DOWN, false during UP.
    EXPECT_EQ(m_pressedWhenHeard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(TouchArea::s_pressed);
}

TEST_F(TouchAreaTest, AnAreaUnderACoveringButtonHearsNothing) {
    AddArea("Touch", *m_canvas);
    platform::Canvas& cover = UIWorld::AddCanvas("Cover", 5);
    int clicks = 0;
    // The button spans x 440 to 640 and y 860 to 1060, so it takes a tap at CENTRE but not one at
    // (100, 100).
    UIWorld::AddButton("Play", cover.GetGameObject(), {440, 860, 200, 200}, clicks);

    UIWorld::Tap(CENTRE);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(m_presses.empty());

    UIWorld::Tap({100, 100});
    EXPECT_EQ(m_presses, (std::vector<PressType>{PressType::DOWN, PressType::UP}));
}

TEST_F(TouchAreaTest, ALostPointerUpIsRepairedOnceByTheAreaThatWorksInTransitions) {
    TouchArea& startArea = AddArea("StartTouch", *m_canvas);
    platform::Canvas& gameCanvas = UIWorld::AddCanvas("GameCanvas", 1);
    TouchArea& gameArea = AddArea("GameTouch", gameCanvas);
    gameArea.m_workInScreenTransition = true;
    // Hidden during the press, so the start area alone raises DOWN.
    gameCanvas.GetGameObject().SetActive(false);

    // The press starts the level: the start screen goes, the game screen comes.
    UIWorld::Press(CENTRE);
    // The pressed area is gone before the release, so its own pointer-up cannot end the press.
    startArea.GetGameObject().SetActive(false);
    gameCanvas.GetGameObject().SetActive(true);
    m_engine.Step();
    UIWorld::Release(CENTRE);
    EXPECT_EQ(m_presses, (std::vector<PressType>{PressType::DOWN, PressType::UP}));
    EXPECT_FALSE(TouchArea::s_pressed);
    // The repair uses up the flag, which is why the second round below gets no UP.
    EXPECT_FALSE(gameArea.m_workInScreenTransition);

    // A second lost pointer-up stays lost.
    gameCanvas.GetGameObject().SetActive(false);
    startArea.GetGameObject().SetActive(true);
    UIWorld::Press(CENTRE);
    startArea.GetGameObject().SetActive(false);
    gameCanvas.GetGameObject().SetActive(true);
    UIWorld::Release(CENTRE);
    m_engine.Step();
    // The second press adds its DOWN, but with the flag spent nothing closes it and s_pressed
    // stays true.
    EXPECT_EQ(m_presses, (std::vector<PressType>{PressType::DOWN, PressType::UP, PressType::DOWN}));
    EXPECT_TRUE(TouchArea::s_pressed);
}

TEST_F(TouchAreaTest, ARawReleaseWithoutAnOpenPressRaisesNothing) {
    // With the flag set, the missing open press is the one thing left that keeps UP from being
    // raised.
    AddArea("Touch", *m_canvas).m_workInScreenTransition = true;
    UIWorld::Tap({-50, -50});
    m_engine.Step();
    EXPECT_TRUE(m_presses.empty());
}

}  // namespace
