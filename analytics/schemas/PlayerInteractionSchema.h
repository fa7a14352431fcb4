// A switch the player flipped (sound, haptics). Derives from the base
// directly, so it cannot be handed to the facade.
#pragma once

#include <string>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class PlayerInteractionSchema : public BaseSchema {
public:
    static constexpr const char* EVENT_NAME = "player_interaction";

    enum class InteractionAction { TOGGLED = 0 };

    PlayerInteractionSchema(const std::string& systemInteractWith, InteractionAction interactionAction, int value);
};

}  // namespace TBAnalytics::Analytics
