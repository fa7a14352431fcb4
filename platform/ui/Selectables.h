// Widgets the player presses: selectables (which become the event system's
// selected object when pressed), buttons and toggles. A widget that is not
// interactable still takes the press, so nothing beneath it hears it, but
// does nothing with it.
#pragma once

#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/WidgetEvent.h"

namespace platform {

class Selectable : public Cloneable<Selectable>, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool GetInteractable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    bool IsInteractable() const { return m_interactable; }

    // Makes this object the event system's selected object.
    void Select();

    // A press on an interactable widget selects it.
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

private:
    bool m_interactable = true;
};

class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler {
public:
    WidgetEvent<> onClick;

    // Raises onClick while the button is active, enabled and interactable.
    void OnPointerClick(PointerEventData& eventData) override;

    static constexpr auto References() { return ReferenceList(&Button::onClick); }
};

class Toggle : public Cloneable<Toggle, Selectable>, public IPointerClickHandler {
public:
    // Raised with the new value whenever it changes through SetIsOn or a click.
    WidgetEvent<bool> onValueChanged;

    bool GetIsOn() const { return m_isOn; }
    void SetIsOn(bool isOn);
    void SetIsOnWithoutNotify(bool isOn) { m_isOn = isOn; }

    // Flips the value while the toggle is active, enabled and interactable.
    void OnPointerClick(PointerEventData& eventData) override;

    static constexpr auto References() { return ReferenceList(&Toggle::onValueChanged); }

private:
    bool m_isOn = true;
};

}  // namespace platform
