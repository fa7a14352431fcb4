/*
 * Draws the level labels and moves a progress bar toward the manager's normalised XP. m_value is
 * the target and m_followValue is what the bar shows; events set the target and a repeating
 * routine closes the gap. On a level-up Init sets both to the new XP, so the XPChanged that
 * follows with the same value starts no fill.
 */
#include "gameplay/experience/ExperienceWidget.h"

#include <algorithm>

#include "gameplay/experience/ExperienceManager.h"
#include "platform/render/Math.h"

namespace TBGameplay {

// Subscriptions, the routine handle and the two bar values are left at their defaults. A new
// template field has to be added to this list by hand or copies lose it.
ExperienceWidget::ExperienceWidget(const ExperienceWidget& other)
    : Cloneable(other),
      m_levelText(other.m_levelText),
      m_nextLevelText(other.m_nextLevelText),
      m_progressImage(other.m_progressImage),
      m_suffix(other.m_suffix),
      m_prefix(other.m_prefix),
      m_valueInterpSpeed(other.m_valueInterpSpeed),
      m_valueDelay(other.m_valueDelay),
      m_stepValue(other.m_stepValue) {}

void ExperienceWidget::Init() {
    ExperienceManager* manager = ExperienceManager::Instance();
    const int level = manager == nullptr ? 0 : manager->Level();
    // Levels count from 0 but are shown from 1, so level 0 reads 1 with 2 as the next.
    if (platform::Text* text = m_levelText.Get()) text->SetText(Label(level + 1));
    if (platform::Text* text = m_nextLevelText.Get()) text->SetText(Label(level + 2));
    m_value = manager == nullptr ? 0.0f : manager->CurrentXPNormalized();
    m_followValue = m_value;
    ShowFill();
}

void ExperienceWidget::SetValue(float newValue, bool animate) {
    if (!animate) {
        m_followValue = newValue;
        ShowFill();
    } else if (!platform::Mathf::Approximately(newValue, m_value)) {
        m_followValue = m_value;
        ShowFill();
    }
    m_value = newValue;
}

void ExperienceWidget::Awake() {
    m_onXPChanged = ExperienceManager::XPChanged.Subscribe([this](float value) { SetValue(value, true); });
    m_onLevelUp = ExperienceManager::LevelUp.Subscribe([this](int, int) { Init(); });
    Init();
}

// Deactivation stops routines, so the bar resumes with every activation; a
// disabled component keeps its routine, which must not run twice.
void ExperienceWidget::OnEnable() {
    StopRoutine(m_filling);
    m_filling = StartRoutine(FillBar());
}

void ExperienceWidget::Tick() {
    const float gap = m_value - m_followValue;
    // A drop gives a negative gap, which is below the step, so the bar goes down in one tick.
    if (platform::Mathf::Approximately(m_value, m_followValue) || gap < m_stepValue) {
        m_followValue = m_value;
    } else {
        // With speed 4 and step 0.02, a gap of 0.4 moves 0.1, while a gap of 0.06 moves 0.02
        // instead of 0.015. The inner max prevents division by zero.
        m_followValue += std::max(gap / static_cast<float>(std::max(m_valueInterpSpeed, 1)), m_stepValue);
    }
    ShowFill();
}

void ExperienceWidget::ShowFill() {
    if (platform::Image* image = m_progressImage.Get()) image->SetFillAmount(m_followValue);
}

std::string ExperienceWidget::Label(int level) const {
    return m_prefix + " " + std::to_string(level) + " " + m_suffix;
}

platform::Routine ExperienceWidget::FillBar() {
    while (true) {
        auto wait = platform::WaitForSeconds{m_valueDelay};
        co_await wait;
        Tick();
    }
}

}  // namespace TBGameplay
