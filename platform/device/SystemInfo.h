// Facts about the device the game runs on.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class SystemInfo {
public:
    // What the engine answers when the device has no identifier.
    static constexpr const char* UNSUPPORTED_IDENTIFIER = "n/a";

    // A stable identifier of this device: on a desktop, derived from the
    // machine id (never the machine id itself), or "n/a" when there is none.
    static std::string GetDeviceUniqueIdentifier();
    // Replaces the identifier for the rest of the process (tests, runners).
    static void SetDeviceUniqueIdentifier(std::string identifier);

    // The identifier made from the contents of a machine-id file: 32
    // lower-case hex digits, or "n/a" for contents that hold no id.
    static std::string DeviceIdFromMachineId(std::string_view contents);
};

}  // namespace platform
