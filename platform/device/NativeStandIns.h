// Host stand-ins for the native plugin classes the program calls by name.
// Each answers from the headless platform's own state (Device, Permissions),
// so tests steer them there, or replace a method through
// Native::SetStaticMethod. A plugin class the program starts calling gets
// its own list here.
#pragma once

#include <string>
#include <vector>

#include "platform/device/Native.h"

namespace platform {

class NativeStandIns {
public:
    // Language tag, country, keyboards and the storage permission.
    static constexpr const char* DEVICE_LOCATION = "com.tambleplugins.devicesettings.DeviceLocation";
    // Airplane mode, as text: "true" or "false".
    static constexpr const char* NETWORK_SETTINGS = "com.tambleplugins.networksettings.NetworkSettings";
    // The application broadcasts. Headless there are none to start: tests
    // deliver them as native messages to the relay's object.
    static constexpr const char* APP_LOUDSPEAKER = "com.tambleplugins.apploudspeaker.Broadcast";

    struct Method {
        std::string className;
        std::string method;
        Native::StaticMethod body;
    };

    // Every stand-in method; the bridge installs them before its first use.
    static std::vector<Method> All();

private:
    static std::vector<Method> DeviceLocation();
    static std::vector<Method> NetworkSettings();
    static std::vector<Method> AppLoudspeaker();
};

}  // namespace platform
