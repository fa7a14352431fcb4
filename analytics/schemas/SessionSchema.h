// The start or end of an app session. Made and sent only by the schema hub,
// so it derives from the base directly and cannot reach the facade.
#pragma once

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class SessionSchema : public BaseSchema {
public:
    static constexpr const char* EVENT_NAME = "app_session";

    enum class State { STARTED = 0, ENDED = 1 };

    explicit SessionSchema(State state);
};

}  // namespace TBAnalytics::Analytics
