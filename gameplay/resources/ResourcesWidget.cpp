/*
 * Shows one resource as a number that counts toward its latest amount. m_value is the target and
 * m_followValue the number on screen; change events move the target, and a routine steps the shown
 * number after each delay. The event covers every resource, so others are filtered out by id.
 */
#include "gameplay/resources/ResourcesWidget.h"

#include <algorithm>

#include "core/utils/formats/Format.h"
#include "core/utils/json/JsonValue.h"
#include "gameplay/resources/ResourcesManager.h"

namespace TBGameplay {

// Subscription, routine and both counted values are not copied: the original's subscription calls
// back into the original, and the copy gets its own in Awake.
ResourcesWidget::ResourcesWidget(const ResourcesWidget& other)
    : Cloneable(other),
      m_currentValue(other.m_currentValue),
      m_resource(other.m_resource),
      m_resourceSuffix(other.m_resourceSuffix),
      m_resourcePrefix(other.m_resourcePrefix),
      m_valueInterpSpeed(other.m_valueInterpSpeed),
      m_valueDelay(other.m_valueDelay) {}

void ResourcesWidget::SetValue(int64_t value, bool animate) {
    if (!animate) {
        m_followValue = value;
    } else if (value != m_value) {
        // Counting restarts from the previous target, not from the number on screen. If 40 is
        // showing on the way to 100 and 150 arrives, the count goes on from 100. A repeated value
        // leaves a running count alone.
        m_followValue = m_value;
    }
    m_value = value;
    Refresh();
}

// A resource that is not registered yet shows 0 until its registration
// announces the saved amount.
void ResourcesWidget::Awake() {
    m_onValueChanged = ResourcesManager::ResourceValueChanged.Subscribe(
        [this](const std::string& id, int64_t amount) { OnResourceValueChanged(id, amount); });
    ResourcesManager* resources = ResourcesManager::Instance();
    const bool known = resources != nullptr && resources->IsRegistered(m_resource);
    // No animation at first, so the saved amount appears at once instead of counting up from 0.
    SetValue(known ? resources->GetResource(m_resource) : 0, false);
}

// Deactivation stops routines, so counting resumes with every activation;
// a disabled component keeps its routine, which must not run twice.
void ResourcesWidget::OnEnable() {
    StopRoutine(m_counting);
    m_counting = StartRoutine(CountTowardValue());
}

void ResourcesWidget::OnResourceValueChanged(const std::string& id, int64_t amount) {
    if (id == m_resource) SetValue(amount, true);
}

void ResourcesWidget::CountStep() {
    if (m_followValue == m_value) return;
    // Computed without overflow for amounts at opposite ends of the range.
    const bool up = m_value > m_followValue;
    const auto distance = up ? static_cast<uint64_t>(m_value) - static_cast<uint64_t>(m_followValue)
                             : static_cast<uint64_t>(m_followValue) - static_cast<uint64_t>(m_value);
    // The step is a share of what remains, so counting slows near the end. With speed 10 and 100
    // to go, the steps are 10, 9, 8 and so on. The inner minimum prevents division by zero; the
    // outer one ensures progress, and neither can overshoot.
    const uint64_t step = std::max<uint64_t>(distance / static_cast<uint64_t>(std::max(m_valueInterpSpeed, 1)), 1);
    m_followValue = static_cast<int64_t>(up ? static_cast<uint64_t>(m_followValue) + step
                                            : static_cast<uint64_t>(m_followValue) - step);
    Refresh();
}

void ResourcesWidget::Refresh() {
    platform::Text* text = m_currentValue.Get();
    if (text == nullptr) return;
    using TBCore::Utils::Format;
    const std::string number = Format::Composite(VALUE_FORMAT, {TBCore::Utils::JsonValue(m_followValue)});
    text->SetText(m_resourcePrefix + number + m_resourceSuffix);
}

platform::Routine ResourcesWidget::CountTowardValue() {
    // Runs until stopped from outside; reaching the target just makes CountStep return early,
    // ready for the next change.
    while (true) {
        auto wait = platform::WaitForSeconds{m_valueDelay};
        co_await wait;
        CountStep();
    }
}

}  // namespace TBGameplay
