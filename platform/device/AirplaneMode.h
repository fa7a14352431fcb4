// Whether the phone's airplane mode is on. The headless platform has no
// radio: the runner and tests set it; off by default. Thread-safe.
#pragma once

namespace platform {

class AirplaneMode {
public:
    static bool IsOn();
    static void Set(bool on);
};

}  // namespace platform
