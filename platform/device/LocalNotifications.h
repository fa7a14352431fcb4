// The device's local notifications: reminders the system shows while the app
// is away. Headless, nothing is shown: the schedule is kept and can be read
// back, so tests see what a phone would show. Ids count up from 1 for the
// process. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Color.h"

namespace platform {

class LocalNotifications {
public:
    // The package's small icons; the first is the bell.
    enum class SmallIcon { Bell, Coin, Train };

    struct Notification {
        int32_t id = 0;
        std::string title;
        std::string message;
        // Whole seconds from when it was scheduled; zero or less fires at once.
        int64_t delaySeconds = 0;
        // Epoch milliseconds, on the engine's clock.
        int64_t fireTimeMillis = 0;
        SmallIcon smallIcon = SmallIcon::Bell;
        Color smallIconColour;
        bool silent = false;
    };

    static int32_t Schedule(int64_t delaySeconds, const std::string& title, const std::string& message,
                            SmallIcon smallIcon, Color smallIconColour, bool silent);
    // An unknown id is ignored.
    static void Cancel(int32_t id);
    static void CancelAll();

    // Still scheduled, in the order scheduled.
    static std::vector<Notification> GetScheduled();
    // How many cancel-all calls were made.
    static int GetCancelAllCount();
};

}  // namespace platform
