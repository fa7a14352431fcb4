// The timer widget: its display formats, a count-down's timed actions and
// finished callback, and the count-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/touch/TimerWidget.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "tests/support/TestEngine.h"

namespace {

using TBGameplay::TimerWidget;
using Format = TimerWidget::Format;

// Make builds a timer with a text to write on, and the tests then start it, advance the engine by
// 0.1 s frames, and read the text, the time or a list of events. The text pointer belongs to the
// timer made last, so a test that makes several must read it before making the next.
class TimerWidgetTest : public ::testing::Test {
protected:
    TimerWidget& Make(Format format, std::vector<TimerWidget::TimeAction> actions = {}) {
        platform::GameObject& object = platform::GameObject::Create("Timer");
        // The object stays inactive until the display, format and actions are set, so the widget
        // wakes with its settings in place.
        object.SetActive(false);
        m_text = &object.AddComponent<platform::Text>();
        auto& timer = object.AddComponent<TimerWidget>();
        timer.SetDisplay(m_text);
        timer.m_displayFormat = format;
        timer.m_timeActions = std::move(actions);
        object.SetActive(true);
        return timer;
    }

    testsupport::TestEngine m_engine{0.1f};
    platform::Text* m_text = nullptr;
};

TEST_F(TimerWidgetTest, TheFormatsShowWholeSecondsOrMinutesAndSeconds) {
    struct FormatCase {
        Format format;
        const char* shown;
    };
    const FormatCase cases[] = {
        {Format::MINUTES_SECONDS, "02:05"}, {Format::SECONDS, "125"}, {Format::SECONDS_PLUS_1, "126"}};
    for (const FormatCase& c : cases) {
        TimerWidget& timer = Make(c.format);
        timer.StartTimer();
        // 125.65 s is 2 minutes and 5 whole seconds. The fraction is cut off, and it leaves room
        // for the step below without reaching 126.
        timer.AddTime(125.65f);
        m_engine.Step();
        EXPECT_EQ(m_text->GetText(), c.shown);
    }
}

TEST_F(TimerWidgetTest, ACountDownFiresItsActionsAsTheSecondsFallAndFinishesOnce) {
    std::vector<std::string> events;
    TimerWidget* timer = nullptr;
    // The actions are listed as 3, then 5, but must fire as the count falls, 5 first. The text
    // read inside them shows that the display is updated before an action runs.
    TimerWidget& made = Make(Format::SECONDS, {{3, [&] { events.push_back("3 at " + m_text->GetText()); }},
                                               {5, [&] { events.push_back("5 at " + m_text->GetText()); }}});
    timer = &made;
    timer->StartCountDown(10.0f, [&] { events.push_back("done"); });
    // The two seconds beyond the end would reveal a second finish or a time below 0.
    m_engine.StepSeconds(12.0f);

    EXPECT_EQ(events, (std::vector<std::string>{"5 at 5", "3 at 3", "done"}));
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(timer->GetTime(), 0.0f);
    // The static action time still holds the second of the last action fired.
    EXPECT_EQ(TimerWidget::ActionTime(), 3);
}

TEST_F(TimerWidgetTest, PauseKeepsTheTimeAndResetReturnsToTheStart) {
    TimerWidget& timer = Make(Format::SECONDS);
    timer.StartCountDown(4.0f, nullptr);
    m_engine.StepSeconds(1.0f);
    timer.PauseTimer();
    const float paused = timer.GetTime();
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(timer.GetTime(), paused);
    timer.Reset();
    // Reset goes back to the count-down's starting 4, not to 0.
    EXPECT_EQ(timer.GetTime(), 4.0f);
    EXPECT_FALSE(timer.IsRunning());
}

}  // namespace
