// The full-screen touch source: presses that the UI's hit-tested dispatch
// delivers to its rectangle become one static press event, DOWN then UP.
// A touch area that may be covered by a screen change mid-press can end
// the open press once from the raw pointer release.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "core/events/Event.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/ui/PointerEvents.h"

namespace TBGameplay {

class TouchArea : public platform::Cloneable<TouchArea>,
                  public platform::IPointerDownHandler,
                  public platform::IPointerUpHandler {
public:
    enum class PressType : int { DOWN = 0, UP = 1 };
    using InputEvent = std::function<void(PressType press)>;
    using PressEvent = TBCore::Events::Event<PressType>;

    static constexpr const char* kTypeName = "TBGameplay.TouchArea";

    // Press changes of every touch area.
    static PressEvent& Input;
    // A press began on a touch area and has not ended.
    static inline bool s_pressed = false;

    static void SendInputEvent(PressType press);

    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;
    void Update() override;

    // Set by the scene: also end an open press from the raw release, once.
    bool m_workInScreenTransition = false;
};

static_assert(std::is_same_v<TouchArea::PressEvent::Callback, TouchArea::InputEvent>);

}  // namespace TBGameplay
