/*
 * Builds the table of host answers that the bridge installs, one list per plugin class. Each entry
 * pairs a class and method name with a function that looks at the platform's state when it is
 * called, not when the table is built, so later changes to that state show in the next answer. The
 * kind of value an entry returns matters, because a typed call gets a result only when the kinds
 * match exactly.
 */
#include "platform/device/NativeStandIns.h"

#include <utility>

#include "platform/device/AirplaneMode.h"
#include "platform/device/Device.h"
#include "platform/device/Permissions.h"

namespace platform {

namespace {

// The keyboard at the index given as the first argument; empty for an index
// that is missing or out of range.
NativeValue KeyboardLanguage(const Native::Arguments& arguments) {
    // Only an int32_t counts as an index; a number of another kind, such as an int64_t, is treated
    // as missing.
    const int32_t* index = arguments.empty() ? nullptr : std::get_if<int32_t>(&arguments[0]);
    // One copy serves both the range check and the access, so they agree even if the list is
    // replaced in between. With two keyboards, index 1 gives the second and index 2 an empty text.
    const std::vector<std::string> keyboards = Device::GetKeyboardLanguages();
    if (index == nullptr || *index < 0 || static_cast<size_t>(*index) >= keyboards.size()) return std::string();
    return keyboards[static_cast<size_t>(*index)];
}

}  // namespace

// A new list must be joined in here to reach the bridge.
std::vector<NativeStandIns::Method> NativeStandIns::All() {
    std::vector<Method> methods = DeviceLocation();
    for (Method& method : NetworkSettings()) methods.push_back(std::move(method));
    for (Method& method : AppLoudspeaker()) methods.push_back(std::move(method));
    return methods;
}

std::vector<NativeStandIns::Method> NativeStandIns::DeviceLocation() {
    return {
        {DEVICE_LOCATION, "GetLanguageCode",
         [](const Native::Arguments&) -> NativeValue { return Device::GetCultureName(); }},
        {DEVICE_LOCATION, "GetCountry", [](const Native::Arguments&) -> NativeValue { return Device::GetRegion(); }},
        {DEVICE_LOCATION, "GetNumKeyboards",
         [](const Native::Arguments&) -> NativeValue {
             // Narrowed from size_t to the int32_t that a caller has to ask for.
             return static_cast<int32_t>(Device::GetKeyboardLanguages().size());
         }},
        {DEVICE_LOCATION, "GetKeyboardLanguage", KeyboardLanguage},
        {DEVICE_LOCATION, "CheckWriteExternalPermission",
         [](const Native::Arguments&) -> NativeValue {
             return Permissions::HasUserAuthorizedPermission(Permissions::WRITE_EXTERNAL_STORAGE);
         }},
        // The title, body and button texts belong to the system dialog, which
        // the headless build does not draw.
        {DEVICE_LOCATION, "RequestWriteExternalStoragePermission",
         [](const Native::Arguments&) -> NativeValue {
             // Only files the request; the answer of the check above does not change through it.
             Permissions::RequestUserPermission(Permissions::WRITE_EXTERNAL_STORAGE);
             return {};
         }},
    };
}

// The answer is a string, so a caller asking for a bool gets none.
std::vector<NativeStandIns::Method> NativeStandIns::NetworkSettings() {
    return {
        {NETWORK_SETTINGS, "isAirplaneModeOn",
         [](const Native::Arguments&) -> NativeValue { return std::string(AirplaneMode::IsOn() ? "true" : "false"); }},
    };
}

// Starting does nothing, but the entry keeps the call from being logged as a missing method.
std::vector<NativeStandIns::Method> NativeStandIns::AppLoudspeaker() {
    return {
        {APP_LOUDSPEAKER, "Start", [](const Native::Arguments&) -> NativeValue { return {}; }},
    };
}

}  // namespace platform
