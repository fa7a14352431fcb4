// A timer on a text: counts up or down in game time, shows whole seconds or
// minutes and seconds, fires timed actions as whole seconds pass and calls
// back when a count-down reaches zero.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Ref.h"

namespace TBGameplay {

class TimerWidget : public platform::Cloneable<TimerWidget> {
public:
    enum class Format : int { MINUTES_SECONDS = 0, SECONDS = 1, SECONDS_PLUS_1 = 2 };

    struct TimeAction {
        int time = 0;
        std::function<void()> action;
    };

    static constexpr const char* kTypeName = "TBGameplay.TimerWidget";

    static int ActionTime() { return s_actionTime; }

    void SetDisplay(platform::Text* display) { m_display = display; }
    bool IsRunning() const { return m_running; }
    float GetTime() const { return m_timer; }
    void StartTimer();
    void StartCountDown(float seconds, std::function<void()> callback);
    void PauseTimer() { m_running = false; }
    void ResumeTimer() { m_running = true; }
    // Back to 0 when counting up, to the count-down's start otherwise.
    void Reset() { m_timer = m_countDown ? m_time : 0.0f; }
    void AddTime(float seconds) { m_timer += seconds; }

    void Awake() override;
    void Update() override;

    static constexpr auto References() { return platform::ReferenceList(&TimerWidget::m_display); }

    // Set by the scene.
    platform::Ref<platform::Text> m_display;
    Format m_displayFormat = Format::MINUTES_SECONDS;
    std::vector<TimeAction> m_timeActions;

private:
    void Advance(float deltaTime);
    void ShowTime(int wholeSeconds);
    void FireTimedAction(int wholeSeconds);

    float m_timer = 0.0f;
    bool m_running = false;
    bool m_countDown = false;
    float m_time = 0.0f;
    int m_lastSecond = -1;
    std::function<void()> m_countDownFinishedCallback;

    static inline int s_actionTime = 0;
};

}  // namespace TBGameplay
