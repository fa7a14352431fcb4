/*
 * Follows a pop-up in an open record: its type is stored at opening, its close type and value
 * later.
 */
#include "analytics/schemas/PlayerPopupSchema.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;

// No type is known here, so the action type key stays absent.
PlayerPopupSchema::PlayerPopupSchema() : OpenSchema(EVENT_NAME) {}

PlayerPopupSchema::PlayerPopupSchema(const std::string& popupType) : OpenSchema(EVENT_NAME) {
    SetDictValue<Params::AppActionType>(popupType);
}

void PlayerPopupSchema::SetCloseType(const std::string& closeType) {
    SetDictValue<Params::AppActionContext>(closeType);
}

void PlayerPopupSchema::SetValue(int val) { SetDictValue<Params::AppActionValue>(val); }

}  // namespace TBAnalytics::Analytics
