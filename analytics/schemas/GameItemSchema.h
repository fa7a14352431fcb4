// Items granted to the player: which item, how many and why.
#pragma once

#include <string>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class GameItemSchema : public ClosedSchema {
public:
    static constexpr const char* EVENT_NAME = "game_item";

    GameItemSchema(const std::string& itemID, int quantity, const std::string& context);
};

}  // namespace TBAnalytics::Analytics
