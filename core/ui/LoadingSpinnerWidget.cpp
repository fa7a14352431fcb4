/*
 * Shows or hides a spinner by a count of pending requests, which AddRequest, RemoveRequest and
 * Clear change.
 */
#include "core/ui/LoadingSpinnerWidget.h"

#include "platform/objects/Lifetime.h"

namespace TBCore::UI {

void LoadingSpinnerWidget::AddRequest() {
    ++m_numPendingRequests;
    ActivateSpinner(true);
}

void LoadingSpinnerWidget::RemoveRequest() {
    --m_numPendingRequests;
    if (m_numPendingRequests > 0) return;
    // Undoes a removal too many: left at -1, two later requests would count as 1 and the first
    // answer would hide the spinner.
    m_numPendingRequests = 0;
    ActivateSpinner(false);
}

void LoadingSpinnerWidget::Clear() {
    m_numPendingRequests = 0;
    ActivateSpinner(false);
}

void LoadingSpinnerWidget::ActivateSpinner(bool activate) {
    ActivateTurnOnObjects(activate);
    GetGameObject().SetActive(activate);
}

void LoadingSpinnerWidget::ActivateTurnOnObjects(bool activate) {
    for (const platform::Ref<platform::GameObject>& object : m_turnOnObjects) {
        if (object) object->SetActive(activate);
    }
}

}  // namespace TBCore::UI
