// Shows one resource's amount with grouped thousands, counting toward each
// new amount: a share of the remaining distance per step, at least one.
#pragma once

#include <cstdint>
#include <string>

#include "core/events/Subscription.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Graphics.h"

namespace TBGameplay {

class ResourcesWidget : public platform::Cloneable<ResourcesWidget> {
public:
    static constexpr const char* kTypeName = "TBGameplay.ResourcesWidget";
    static constexpr const char* VALUE_FORMAT = "{0:n0}";

    ResourcesWidget() = default;
    // A copy listens on its own once awake.
    ResourcesWidget(const ResourcesWidget& other);

    // With animate the display jumps to the previous target and counts from
    // there; without it shows value at once.
    void SetValue(int64_t value, bool animate);
    int64_t GetShownValue() const { return m_followValue; }

    void Awake() override;
    void OnEnable() override;

    static constexpr auto References() { return platform::ReferenceList(&ResourcesWidget::m_currentValue); }

    // Set by the template.
    platform::Ref<platform::Text> m_currentValue;
    std::string m_resource;
    std::string m_resourceSuffix;
    std::string m_resourcePrefix;
    // Divisor of each counting step.
    int m_valueInterpSpeed = 4;
    // Seconds of game time between counting steps.
    float m_valueDelay = 0.03f;

private:
    void OnResourceValueChanged(const std::string& id, int64_t amount);
    void CountStep();
    void Refresh();
    platform::Routine CountTowardValue();

    int64_t m_value = 0;
    int64_t m_followValue = 0;
    TBCore::Events::Subscription m_onValueChanged;
    platform::RoutineHandle m_counting;
};

}  // namespace TBGameplay
