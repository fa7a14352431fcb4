// A spinner shown while requests are pending: each request adds one, each
// answer takes one away, and the spinner (with its companion objects) hides
// when none is left. It starts hidden.
#pragma once

#include <memory>
#include <vector>

#include "core/utils/behaviours/BaseBehaviour.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"

namespace TBCore::UI {

class LoadingSpinnerWidget : public platform::Cloneable<LoadingSpinnerWidget, Utils::BaseBehaviour> {
public:
    static constexpr const char* kTypeName = "TBCore.UI.LoadingSpinnerWidget";

    void AddRequest();
    // Never below 0: an extra removal leaves the spinner hidden.
    void RemoveRequest();
    void Clear();
    void ActivateSpinner(bool activate);
    void ActivateTurnOnObjects(bool activate);
    int GetNumPendingRequests() const { return m_numPendingRequests; }

    void Awake() override { ActivateSpinner(false); }

    LoadingSpinnerWidget() = default;
    // A copy starts with no request pending.
    LoadingSpinnerWidget(const LoadingSpinnerWidget& other)
        : Cloneable(other), m_turnOnObjects(other.m_turnOnObjects) {}
    static constexpr auto References() { return platform::ReferenceList(&LoadingSpinnerWidget::m_turnOnObjects); }

    // Set by the template: shown and hidden together with the spinner.
    std::vector<platform::Ref<platform::GameObject>> m_turnOnObjects;

private:
    int m_numPendingRequests = 0;
};

}  // namespace TBCore::UI
