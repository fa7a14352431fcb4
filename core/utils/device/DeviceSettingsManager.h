// Holds the device settings for the rest of the system, on the scene object
// "DeviceSettingsManager" that start-up creates, and receives the device
// plugin's late country answer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/utils/device/DeviceSettings.h"
#include "platform/objects/Component.h"
#include "platform/device/Native.h"

namespace TBCore::Utils {

class DeviceSettingsManager : public platform::Component, public platform::NativeMessageReceiver {
public:
    static constexpr const char* kTypeName = "TBCore.Utils.DeviceSettingsManager";
    static constexpr const char* OBJECT_NAME = "DeviceSettingsManager";
    // The plugin's message carrying the country code.
    static constexpr const char* PRODUCT_LOCALE_FETCHED = "_OnProductLocaleFetched";

    DeviceSettingsManager();

    DeviceSettings& GetSettings() const { return *m_settings; }

    // Raises RecievedCountryCode with the code.
    void OnProductLocaleFetched(const std::string& countryCode);
    bool ReceiveNativeMessage(std::string_view method, const std::string& text) override;

private:
    std::unique_ptr<DeviceSettings> m_settings;
};

}  // namespace TBCore::Utils
