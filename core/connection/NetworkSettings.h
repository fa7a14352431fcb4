// The device's connection probe: whether the device is cut off from the
// network. The base rule asks the platform's reachability; the Android probe
// asks the network-settings plugin for airplane mode first.
#pragma once

#include <optional>
#include <string>

namespace TBCore::Network {

class NetworkSettings {
public:
    static constexpr const char* kTypeName = "TBCore.Network.NetworkSettings";
    static constexpr const char* NETWORK_STATUS_AIRPLANE_MODE_TRUE = "true";
    static constexpr const char* AIRPLANE_MODE_FUNCTION = "isAirplaneModeOn";

    virtual ~NetworkSettings() = default;

    // True when the platform reports no reachable network.
    virtual bool IsAirplaneMode();
};

class AndroidNetworkSettings : public NetworkSettings {
public:
    static constexpr const char* kTypeName = "TBCore.Network.AndroidNetworkSettings";
    static constexpr const char* NETWORK_SETTINGS_CLASS = "com.tambleplugins.networksettings.NetworkSettings";

    // The plugin's answer when it is exactly "true"; any other answer, or
    // none, falls back to the base rule.
    bool IsAirplaneMode() override;

private:
    // The plugin class, taken on first use and kept.
    std::optional<std::string> m_androidNetworkSettingsClass;
};

}  // namespace TBCore::Network
