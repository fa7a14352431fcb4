// The player's level, the next level and a bar that fills smoothly toward
// the XP of the current level; a level-up relabels it and snaps the bar.
#pragma once

#include <string>

#include "core/events/Subscription.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Graphics.h"

namespace TBGameplay {

class ExperienceWidget : public platform::Cloneable<ExperienceWidget> {
public:
    static constexpr const char* kTypeName = "TBGameplay.ExperienceWidget";

    ExperienceWidget() = default;
    // A copy listens on its own once awake.
    ExperienceWidget(const ExperienceWidget& other);

    // Labels from the manager's level and the bar set to its XP at once.
    void Init();
    // With animate the bar jumps to the previous target and fills from
    // there; a lower value shows from the next tick on.
    void SetValue(float newValue, bool animate);
    float GetShownValue() const { return m_followValue; }

    void Awake() override;
    void OnEnable() override;

    static constexpr auto References() {
        return platform::ReferenceList(&ExperienceWidget::m_levelText, &ExperienceWidget::m_nextLevelText,
                                       &ExperienceWidget::m_progressImage);
    }

    // Set by the template; both texts are optional.
    platform::Ref<platform::Text> m_levelText;
    platform::Ref<platform::Text> m_nextLevelText;
    platform::Ref<platform::Image> m_progressImage;
    std::string m_suffix;
    std::string m_prefix;
    // The bar closes 1/this of the gap per tick.
    int m_valueInterpSpeed = 4;
    // Seconds of game time between ticks.
    float m_valueDelay = 0.03f;
    // The smallest step, and the gap below which the bar snaps.
    float m_stepValue = 0.02f;

private:
    void Tick();
    void ShowFill();
    std::string Label(int level) const;
    platform::Routine FillBar();

    float m_value = 0.0f;
    float m_followValue = 0.0f;
    TBCore::Events::Subscription m_onXPChanged;
    TBCore::Events::Subscription m_onLevelUp;
    platform::RoutineHandle m_filling;
};

}  // namespace TBGameplay
