// Whether the player accepted push notifications.
#pragma once

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

// Carries a single answer as a closed record: it is fixed by the constructor, and the class adds
// no setters of its own.
class PlayerNotificationSchema : public ClosedSchema {
public:
    static constexpr const char* EVENT_NAME = "player_notification";

    enum class PushNotificationAcceptance { ACCEPTED = 0, REJECTED = 1 };

    explicit PlayerNotificationSchema(PushNotificationAcceptance acceptance);
};

}  // namespace TBAnalytics::Analytics
