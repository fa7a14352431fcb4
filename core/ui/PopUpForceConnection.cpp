#include "core/ui/PopUpForceConnection.h"

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "platform/frame/Time.h"

namespace TBCore::UI {

void PopUpForceConnection::Update() {
    m_timer -= platform::Time::deltaTime();
    if (m_timer > 0.0f) return;
    // Without the core access nothing can tell the connection is back.
    const Brolvane::CoreAccess* core = Brolvane::Core();
    if (core != nullptr && !core->IsAirplaneMode()) Close();
    m_timer = CHECK_TIME;
}

}  // namespace TBCore::UI
