#include "gameplay/touch/TouchArea.h"

#include "platform/ui/Input.h"

namespace TBGameplay {

namespace {

constinit TBCore::Events::NeverDestroyed<TouchArea::PressEvent> s_input;

constexpr int PRIMARY_POINTER = 0;

}  // namespace

TouchArea::PressEvent& TouchArea::Input = s_input.Get();

void TouchArea::SendInputEvent(PressType press) {
    if (Input.SubscriberCount() > 0) Input.Raise(press);
}

void TouchArea::OnPointerDown(platform::PointerEventData& eventData) {
    (void)eventData;
    s_pressed = true;
    SendInputEvent(PressType::DOWN);
}

void TouchArea::OnPointerUp(platform::PointerEventData& eventData) {
    (void)eventData;
    s_pressed = false;
    SendInputEvent(PressType::UP);
}

// A screen change can cover the area mid-press, so its pointer-up never
// arrives; this repairs that once per touch area.
void TouchArea::Update() {
    if (!m_workInScreenTransition || !s_pressed) return;
    if (!platform::Input::GetPointerUp(PRIMARY_POINTER)) return;
    s_pressed = false;
    SendInputEvent(PressType::UP);
    m_workInScreenTransition = false;
}

}  // namespace TBGameplay
