/*
 * Turns pointer events into widget effects: a press selects an interactable widget, a click raises
 * a button's event or flips a toggle through SetIsOn.
 */
#include "platform/ui/Selectables.h"

#include "platform/ui/EventSystem.h"

namespace platform {

void Selectable::Select() {
    if (EventSystem* eventSystem = EventSystem::current()) eventSystem->SetSelectedGameObject(&GetGameObject());
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
    if (IsInteractable()) Select();
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {}

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Toggle::SetIsOn(bool isOn) {
    // Stopping on an equal value keeps a listener that sets the same value again from starting
    // another round.
    if (m_isOn == isOn) return;
    m_isOn = isOn;
    onValueChanged.Invoke(m_isOn);
}

void Toggle::OnPointerClick(PointerEventData& /*eventData*/) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

}  // namespace platform
