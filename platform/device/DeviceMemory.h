// How much memory the device has. On a desktop host it is read from the
// operating system the first time it is asked for; tests and the runner may
// set it instead. Thread-safe.
#pragma once

namespace platform {

class DeviceMemory {
public:
    // In megabytes; 0 when the host does not say.
    static int GetSystemMemorySize();
    // A negative size counts as 0.
    static void SetSystemMemorySize(int megabytes);
};

}  // namespace platform
