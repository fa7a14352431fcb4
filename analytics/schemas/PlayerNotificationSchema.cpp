/*
 * Records the player's answer on push notifications as one lower-case word under the general
 * action context key. Other events, such as the session record, use that key too, so its meaning
 * depends on the event name.
 */
#include "analytics/schemas/PlayerNotificationSchema.h"

namespace TBAnalytics::Analytics {

namespace {

const char* AcceptanceText(PlayerNotificationSchema::PushNotificationAcceptance acceptance) {
    switch (acceptance) {
        case PlayerNotificationSchema::PushNotificationAcceptance::ACCEPTED: return "accepted";
        case PlayerNotificationSchema::PushNotificationAcceptance::REJECTED: return "rejected";
    }
    return nullptr;
}

}  // namespace

PlayerNotificationSchema::PlayerNotificationSchema(PushNotificationAcceptance acceptance) : ClosedSchema(EVENT_NAME) {
    SetDictValue<AnalyticParameterTypes::AppActionContext>(AcceptanceText(acceptance));
}

}  // namespace TBAnalytics::Analytics
