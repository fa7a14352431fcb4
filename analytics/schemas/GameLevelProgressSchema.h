// A level and stage started, completed or failed.
#pragma once

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class GameLevelProgressSchema : public ClosedSchema {
public:
    static constexpr const char* EVENT_NAME = "game_level_progress";

    enum class ProgressState { START = 0, COMPLETE = 1, FAIL = 2 };

    GameLevelProgressSchema(int level, int stage, ProgressState progressState);
};

}  // namespace TBAnalytics::Analytics
