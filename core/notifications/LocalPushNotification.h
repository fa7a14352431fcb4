// Reminders while the app is away: every pause schedules the settings'
// reminders anew, every resume cancels every scheduled one (the game's
// included), so none fires while the player is in the app. The schedule
// itself lives in the platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace TBCore::Utils {

class LocalPushNotification {
public:
    static constexpr const char* kTypeName = "TBCore.Utils.LocalPushNotification";

    // Cancels what an earlier run left scheduled.
    void Initialise();
    void CancelAllLocalNotifications();
    // Whole seconds of the delay (truncated toward zero), silent, the bell
    // icon with a clear colour; answers the platform's id. cancelKey is unused.
    int32_t SendLocalPushNotification(int64_t inMilisecons, const std::string& title, const std::string& messageBody,
                                      const std::optional<std::string>& cancelKey);
    // cancelKey is unused.
    void CancelLocalNotification(const std::optional<std::string>& cancelKey, int32_t cancelID);
    void DoOnApplicationPause(bool paused);

private:
    void ScheduleSettingsNotifications();
};

}  // namespace TBCore::Utils
