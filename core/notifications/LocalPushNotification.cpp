/*
 * Schedules one reminder for each entry of the game settings when the app pauses, and clears the
 * schedule when it resumes. DoOnApplicationPause drives both; on pause each entry's title and
 * message are localised and go through SendLocalPushNotification, which other callers can use as
 * well. The class keeps no state of its own, so a caller that wants to cancel a single
 * notification must keep the id it was given.
 */
#include "core/notifications/LocalPushNotification.h"

#include <memory>

#include "core/facade/Brolvane.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/facade/LocalisationAccess.h"
#include "platform/render/Color.h"
#include "platform/device/LocalNotifications.h"
#include "platform/frame/Log.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBCore::Utils {

namespace {

// A missing key is looked up as an empty text. Without a localisation service the key itself comes
// back, so the reminder shows the key.
std::string Localised(const std::optional<std::string>& key) {
    const Brolvane::LocalisationAccess* localisation = Brolvane::Localisation();
    const std::string text = key.value_or(std::string());
    return localisation != nullptr ? localisation->GetLocalisedString(text) : text;
}

}  // namespace

void LocalPushNotification::Initialise() { CancelAllLocalNotifications(); }

void LocalPushNotification::CancelAllLocalNotifications() { platform::LocalNotifications::CancelAll(); }

int32_t LocalPushNotification::SendLocalPushNotification(int64_t inMilisecons, const std::string& title,
                                                         const std::string& messageBody,
                                                         const std::optional<std::string>& /*cancelKey*/) {
    // The remainder is dropped: 90500 ms gives 90 s, and 999 ms gives 0.
    const int64_t seconds = inMilisecons / 1000;
    platform::Log::Warning("Set NOTIFICATION " + std::to_string(seconds));
    const int32_t id =
        platform::LocalNotifications::Schedule(seconds, title, messageBody, platform::LocalNotifications::SmallIcon::Bell,
                                               platform::Color::Clear(), true);
    platform::Log::Warning("Notification Send with ID: " + std::to_string(id));
    return id;
}

void LocalPushNotification::CancelLocalNotification(const std::optional<std::string>& /*cancelKey*/,
                                                    int32_t cancelID) {
    platform::LocalNotifications::Cancel(cancelID);
}

// The pause branch cancels nothing itself; it relies on the last resume, or Initialise, having
// emptied the schedule.
void LocalPushNotification::DoOnApplicationPause(bool paused) {
    if (paused) {
        ScheduleSettingsNotifications();
    } else {
        CancelAllLocalNotifications();
    }
}

void LocalPushNotification::ScheduleSettingsNotifications() {
    const Brolvane::GameSettingsAccess* access = Brolvane::GameSettings();
    if (access == nullptr) return;
    const std::shared_ptr<TBGameSettings::GameSettings::GameSettings> settings = access->GetGameSettings();
    if (settings == nullptr || !settings->pushNotificationInfos) return;
    for (const auto& info : *settings->pushNotificationInfos) {
        // A null entry is passed over, and the entries after it are still scheduled.
        if (info == nullptr) continue;
        const std::string title = Localised(info->title);
        const std::string message = Localised(info->message);
        // The id is dropped, so these reminders can only be cancelled together with all the
        // others.
        SendLocalPushNotification(info->timeInMilliSeconds, title, message, std::nullopt);
    }
}

}  // namespace TBCore::Utils
