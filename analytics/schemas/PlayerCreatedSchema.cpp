/*
 * Describes a new player's device, country and segments in one closed record. The facts are
 * gathered from the platform, or passed in by the caller, and both writing steps read that same
 * set. Absent facts travel as null values, which the base ignores, so their keys are missing from
 * the record.
 */
#include "analytics/schemas/PlayerCreatedSchema.h"

#include <cmath>

#include "core/utils/behaviours/Application.h"
#include "platform/device/DeviceMemory.h"
#include "platform/ui/Screen.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;
using TBCore::Utils::JsonValue;

namespace {

// Turns an absent fact into a null value, so WriteDevice can pass every optional on without
// testing it first.
template <typename T>
JsonValue OrNull(const std::optional<T>& value) {
    if (!value) return JsonValue();
    return JsonValue(*value);
}

// The separator goes before every id but the first: "a" and "b" give "a,b", one id stands alone,
// and an empty list gives an empty text.
std::string JoinSegments(const std::vector<std::string>& segmentIDs) {
    std::string joined;
    for (size_t i = 0; i < segmentIDs.size(); ++i) {
        if (i > 0) joined += ',';
        joined += segmentIDs[i];
    }
    return joined;
}

}  // namespace

PlayerCreatedSchema::DeviceFacts PlayerCreatedSchema::DeviceFacts::FromPlatform() {
    // Model, operating system and processor are not reported by the platform.
    DeviceFacts facts;
    facts.screenDpi = platform::Screen::dpi();
    facts.screenWidth = platform::Screen::width();
    facts.screenHeight = platform::Screen::height();
    // 0 is the platform's "unknown".
    if (const int megabytes = platform::DeviceMemory::GetSystemMemorySize(); megabytes > 0) {
        facts.systemMemoryMegabytes = megabytes;
    }
    return facts;
}

PlayerCreatedSchema::PlayerCreatedSchema(const std::string& countryCode, const std::vector<std::string>& segmentIDs)
    : PlayerCreatedSchema(countryCode, segmentIDs, DeviceFacts::FromPlatform()) {}

PlayerCreatedSchema::PlayerCreatedSchema(const std::string& countryCode, const std::vector<std::string>& segmentIDs,
                                         const DeviceFacts& device)
    : ClosedSchema(EVENT_NAME) {
    WriteDevice(device);
    SetDictValueWhenNonEmpty<Params::GameDeviceCountry>(countryCode);
    SetDictValue<Params::GameSegmentId>(JoinSegments(segmentIDs));
    WriteScreenClass(device);
}

// The app version comes from the application rather than from the facts, so it is the running
// app's even when the caller supplies the device.
void PlayerCreatedSchema::WriteDevice(const DeviceFacts& device) {
    SetDictValue<Params::GameDevicePlatform>(DEVICE_PLATFORM);
    SetDictValue<Params::GameDeviceVersion>(TBCore::Utils::Application::GetApplicationVersion());
    SetDictValue<Params::GameDeviceModel>(OrNull(device.model));
    SetDictValue<Params::GameDeviceOS>(OrNull(device.operatingSystem));
    SetDictValue<Params::GameDeviceScreenDPI>(OrNull(device.screenDpi));
    SetDictValue<Params::GameDeviceScreenHeight>(OrNull(device.screenHeight));
    SetDictValue<Params::GameDeviceScreenWidth>(OrNull(device.screenWidth));
    SetDictValue<Params::GameDeviceSystemMemory>(OrNull(device.systemMemoryMegabytes));
    SetDictValue<Params::GameDeviceProcessorType>(OrNull(device.processorType));
}

void PlayerCreatedSchema::WriteScreenClass(const DeviceFacts& device) {
    // Devices that do not know their density report 0; a diagonal divided by
    // it would be infinite or NaN, which no JSON reader accepts, so the
    // screen class is then left out.
    if (!device.screenWidth || !device.screenHeight || !device.screenDpi) return;
    // Written as a negated "greater than" so that NaN fails too; "<= 0" would let it through. The
    // second test stops an infinite density.
    if (!(*device.screenDpi > 0.0f) || !std::isfinite(*device.screenDpi)) return;
    const auto width = static_cast<float>(*device.screenWidth);
    const auto height = static_cast<float>(*device.screenHeight);
    // Pixels divided by dots per inch give inches: 1080 x 2400 at 400 is about 6.58, so MOBILE;
    // 1600 x 2560 at 320 is about 9.43, so TABLET. Exactly 6.75 is still MOBILE.
    const float diagonal = std::sqrt(width * width + height * height) / *device.screenDpi;
    SetDictValue<Params::GameDeviceScreenSize>(diagonal);
    SetDictValue<Params::GameDeviceType>(diagonal > TABLET_DIAGONAL_INCHES ? DEVICE_TABLET : DEVICE_MOBILE);
}

}  // namespace TBAnalytics::Analytics
