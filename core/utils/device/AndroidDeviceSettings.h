// The device settings of an Android phone, asked of the framework's
// device-location plugin.
#pragma once

#include <string>
#include <vector>

#include "core/utils/device/DeviceSettings.h"

namespace TBCore::Utils {

class AndroidDeviceSettings : public DeviceSettings {
public:
    static constexpr const char* kTypeName = "TBCore.Utils.AndroidDeviceSettings";
    static constexpr const char* CHINESE = "zh";
    static constexpr const char* TRADITIONAL = "Hant";
    static constexpr const char* TRADITIONAL_CHINESE = "zh_Hant";
    static constexpr const char* SIMPLIFIED_CHINESE = "zh_Hans";
    static constexpr const char* DEVICE_LOCATION_CLASS = "com.tambleplugins.devicesettings.DeviceLocation";

    // Ids with "-" ("pt-BR"), each named in its own language, or by its id
    // for a language the culture data does not know.
    const std::vector<InstalledKeyboard>& GetKeyboards() override;
    // "en-GB" gives "en_GB"; the base answer when the plugin gives none.
    std::string GetLanguageCode() override;
    void RequestProductLocale(const std::string& productID) override;
    void RequestStoragePermision(const std::string& title, const std::string& body, const std::string& okay) override;
    bool HasStoragePermission() override;
    std::string GetRegion() override;

    // "en-GB" -> "en_GB", "fr" -> "fr", "zh-Hant-TW" -> "zh_Hant",
    // "zh-CN" -> "zh_Hans", "sr-Latn-RS" -> "sr_Latn".
    static std::string LanguageCodeFromTag(const std::string& tag);

private:
    static std::string GetCountry();
    static InstalledKeyboard KeyboardFor(const std::string& id);
};

}  // namespace TBCore::Utils
