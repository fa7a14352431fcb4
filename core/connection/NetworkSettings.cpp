#include "core/connection/NetworkSettings.h"

#include "platform/device/Native.h"
#include "platform/device/Reachability.h"

namespace TBCore::Network {

bool NetworkSettings::IsAirplaneMode() {
    return platform::Reachability::GetInternetReachability() == platform::NetworkReachability::NotReachable;
}

// The host bridge has no activity to take an application context from, so
// the query goes without one; only its "true" answer is relied on.
bool AndroidNetworkSettings::IsAirplaneMode() {
    if (!m_androidNetworkSettingsClass) m_androidNetworkSettingsClass = NETWORK_SETTINGS_CLASS;
    const std::optional<std::string> answer =
        platform::Native::CallStatic<std::string>(*m_androidNetworkSettingsClass, AIRPLANE_MODE_FUNCTION);
    if (answer == NETWORK_STATUS_AIRPLANE_MODE_TRUE) return true;
    return NetworkSettings::IsAirplaneMode();
}

}  // namespace TBCore::Network
