/*
 * Creates the Android settings object when the component is constructed, and turns one named
 * native message into a country code event; any other message name returns false and raises
 * nothing.
 */
#include "core/utils/device/DeviceSettingsManager.h"

#include "core/utils/device/AndroidDeviceSettings.h"

namespace TBCore::Utils {

DeviceSettingsManager::DeviceSettingsManager() : m_settings(std::make_unique<AndroidDeviceSettings>()) {}

void DeviceSettingsManager::OnProductLocaleFetched(const std::string& countryCode) {
    DeviceSettings::SendRecievedCountryCodeEvent(countryCode);
}

bool DeviceSettingsManager::ReceiveNativeMessage(std::string_view method, const std::string& text) {
    if (method != PRODUCT_LOCALE_FETCHED) return false;
    OnProductLocaleFetched(text);
    return true;
}

}  // namespace TBCore::Utils
