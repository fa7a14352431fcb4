/*
 * Runs a count-up or count-down clock and puts it on a text. Each running frame, Update moves the
 * time, shows the whole seconds and then offers them to the timed actions. A count-down that
 * reaches zero stops itself and calls back inside Advance, before that frame's text is set. Awake
 * has to sort the actions before the first Update, because only the front of the list is ever
 * looked at.
 */
#include "gameplay/touch/TimerWidget.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/utils/formats/Format.h"
#include "platform/frame/Time.h"

namespace TBGameplay {

void TimerWidget::StartTimer() {
    m_timer = 0.0f;
    m_running = true;
    m_countDown = false;
}

void TimerWidget::StartCountDown(float seconds, std::function<void()> callback) {
    m_timer = seconds;
    m_time = seconds;
    m_running = true;
    m_countDown = true;
    m_countDownFinishedCallback = std::move(callback);
}

// Largest time first, so a count-down fires each action when its remaining
// whole seconds first fall to the action's time.
void TimerWidget::Awake() {
    // A stable sort keeps actions with equal times in the order they were listed.
    std::stable_sort(m_timeActions.begin(), m_timeActions.end(),
                     [](const TimeAction& a, const TimeAction& b) { return a.time > b.time; });
}

void TimerWidget::Update() {
    if (!m_running) return;
    Advance(platform::Time::deltaTime());
    // Read after Advance, and m_running is not tested again, so the frame that ends a count-down
    // still updates the text and can fire an action.
    const int wholeSeconds = static_cast<int>(std::floor(m_timer));
    ShowTime(wholeSeconds);
    FireTimedAction(wholeSeconds);
}

void TimerWidget::Advance(float deltaTime) {
    if (!m_countDown) {
        m_timer += deltaTime;
        return;
    }
    m_timer -= deltaTime;
    if (m_timer > 0.0f) return;
    m_running = false;
    m_timer = 0.0f;
    // The callback may start the timer again; its new time is what shows.
    if (m_countDownFinishedCallback) m_countDownFinishedCallback();
}

void TimerWidget::ShowTime(int wholeSeconds) {
    platform::Text* display = m_display.Get();
    if (display == nullptr) return;
    using TBCore::Utils::JsonValue;
    switch (m_displayFormat) {
        // Makes a count-down from 3 read 3 with 2.9 seconds left and 1 during its last second.
        case Format::SECONDS_PLUS_1: display->SetText(std::to_string(wholeSeconds + 1)); break;
        case Format::SECONDS: display->SetText(std::to_string(wholeSeconds)); break;
        case Format::MINUTES_SECONDS: {
            // Minutes are not wrapped into hours: 125.4 seconds gives 2 and 5, while 3725 seconds
            // gives 62 and 5.
            const int minutes = static_cast<int>(std::floor(m_timer / 60.0f));
            display->SetText(TBCore::Utils::Format::Value(JsonValue(minutes), "00") + ":" +
                             TBCore::Utils::Format::Value(JsonValue(wholeSeconds % 60), "00"));
            break;
        }
    }
}

// At most one action per whole second.
void TimerWidget::FireTimedAction(int wholeSeconds) {
    if (m_timeActions.empty() || wholeSeconds == m_lastSecond) {
        m_lastSecond = wholeSeconds;
        return;
    }
    // With two actions at 10 in a count-down, the first fires when the whole seconds reach 10 and
    // the second at 9, since 10 >= 9 still holds.
    if (m_timeActions.front().time >= wholeSeconds) {
        // Shared by all timers and set before the action runs, so the action can read it through
        // ActionTime. It is the current second, which may be lower than the action's own time.
        s_actionTime = wholeSeconds;
        // Taken out of the list before the call, so it fires once and the erase can't destroy a
        // function that is still running.
        std::function<void()> action = std::move(m_timeActions.front().action);
        m_timeActions.erase(m_timeActions.begin());
        if (action) action();
    }
    m_lastSecond = wholeSeconds;
}

}  // namespace TBGameplay
