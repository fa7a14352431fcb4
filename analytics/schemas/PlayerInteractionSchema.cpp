/*
 * Records a player's use of a switch: the constructor stores the system's name as context, the
 * action as upper-case text and the value as an int, so the record is complete once built.
 */
#include "analytics/schemas/PlayerInteractionSchema.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;

namespace {

const char* ActionName(PlayerInteractionSchema::InteractionAction action) {
    switch (action) {
        case PlayerInteractionSchema::InteractionAction::TOGGLED: return "TOGGLED";
    }
    // Reached only when the action was cast from a number that is not an enumerator.
    return nullptr;
}

}  // namespace

PlayerInteractionSchema::PlayerInteractionSchema(const std::string& systemInteractWith,
                                                 InteractionAction interactionAction, int value)
    : BaseSchema(EVENT_NAME) {
    SetDictValue<Params::AppActionContext>(systemInteractWith);
    SetDictValue<Params::AppActionType>(ActionName(interactionAction));
    SetDictValue<Params::AppActionValue>(value);
}

}  // namespace TBAnalytics::Analytics
