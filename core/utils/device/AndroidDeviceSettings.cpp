/*
 * Asks the Java plugin class for keyboards, language, country and storage permission through
 * static calls. A call may give no answer, so each query has a fallback: an empty list or text,
 * false, or the base class's language. Region and product locale both rest on GetCountry, and the
 * locale is delivered through the RecievedCountryCode event.
 */
#include "core/utils/device/AndroidDeviceSettings.h"

#include <algorithm>

#include "platform/device/Culture.h"
#include "platform/device/Native.h"

namespace TBCore::Utils {

using platform::Native;

const std::vector<DeviceSettings::InstalledKeyboard>& AndroidDeviceSettings::GetKeyboards() {
    // An empty list is kept as well, so the plugin is asked for keyboards once per object.
    if (m_keyboards) return *m_keyboards;
    const int32_t count = Native::CallStatic<int32_t>(DEVICE_LOCATION_CLASS, "GetNumKeyboards").value_or(0);
    std::vector<InstalledKeyboard> keyboards;
    for (int32_t i = 0; i < count; ++i) {
        std::string id = Native::CallStatic<std::string>(DEVICE_LOCATION_CLASS, "GetKeyboardLanguage", {i})
                             .value_or(std::string());
        // Brings ids to the hyphen form before the culture look-up: "pt_BR" becomes "pt-BR".
        std::replace(id.begin(), id.end(), '_', '-');
        // A keyboard without an id, or whose call gave no answer, is left out, so the list can be
        // shorter than count.
        if (id.empty()) continue;
        keyboards.push_back(KeyboardFor(id));
    }
    m_keyboards = std::move(keyboards);
    return *m_keyboards;
}

std::string AndroidDeviceSettings::GetLanguageCode() {
    const std::optional<std::string> tag = Native::CallStatic<std::string>(DEVICE_LOCATION_CLASS, "GetLanguageCode");
    if (!tag) return DeviceSettings::GetLanguageCode();
    return LanguageCodeFromTag(*tag);
}

// The product is not passed on: the plugin knows one country per device.
void AndroidDeviceSettings::RequestProductLocale(const std::string& /*productID*/) {
    // Raised before this returns, so a listener must subscribe before making the request. The code
    // is empty when the plugin gives no country.
    SendRecievedCountryCodeEvent(GetCountry());
}

void AndroidDeviceSettings::RequestStoragePermision(const std::string& title, const std::string& body,
                                                    const std::string& okay) {
    Native::CallStatic(DEVICE_LOCATION_CLASS, "RequestWriteExternalStoragePermission", {title, body, okay});
}

bool AndroidDeviceSettings::HasStoragePermission() {
    return Native::CallStatic<bool>(DEVICE_LOCATION_CLASS, "CheckWriteExternalPermission").value_or(false);
}

std::string AndroidDeviceSettings::GetRegion() { return GetCountry(); }

std::string AndroidDeviceSettings::LanguageCodeFromTag(const std::string& tag) {
    if (tag.find(CHINESE) != std::string::npos) {
        return tag.find(TRADITIONAL) != std::string::npos ? TRADITIONAL_CHINESE : SIMPLIFIED_CHINESE;
    }
    const size_t first = tag.find('-');
    if (first == std::string::npos) return tag;
    const size_t second = tag.find('-', first + 1);
    // Cuts the second part out: in "sr-Latn-RS" the hyphens stand at 2 and 7, so the length is 4
    // and "Latn" remains. Without a second hyphen, npos takes everything to the end.
    const size_t length = second == std::string::npos ? std::string::npos : second - first - 1;
    return tag.substr(0, first) + "_" + tag.substr(first + 1, length);
}

std::string AndroidDeviceSettings::GetCountry() {
    return Native::CallStatic<std::string>(DEVICE_LOCATION_CLASS, "GetCountry").value_or(std::string());
}

DeviceSettings::InstalledKeyboard AndroidDeviceSettings::KeyboardFor(const std::string& id) {
    return {id, platform::Culture::NativeLanguageName(id).value_or(id)};
}

}  // namespace TBCore::Utils
