// The operating system's advertising identifier and its tracking-enabled
// flag (off when the player limits ad tracking). Asked asynchronously: the
// answer arrives on the main thread on a later frame, once per request.
// Headless, the device answers what the runner or a test set: by default no
// identifier and tracking off. Thread-safe.
#pragma once

#include <functional>
#include <string>

namespace platform {

class AdvertisingId {
public:
    struct Answer {
        std::string advertisingId;
        bool trackingEnabled = false;
        std::string error;
    };
    using Callback = std::function<void(std::string advertisingId, bool trackingEnabled, std::string error)>;

    // The answer the device gives when the callback runs, not when asked.
    static void RequestAdvertisingIdentifierAsync(Callback callback);

    static void SetAnswer(Answer answer);
    static int GetRequestCount();
};

}  // namespace platform
