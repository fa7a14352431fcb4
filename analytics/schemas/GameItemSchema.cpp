/*
 * Records an item grant in one step: the constructor stores the reason, the item id (under the
 * item type key) and the quantity as an int.
 */
#include "analytics/schemas/GameItemSchema.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;

GameItemSchema::GameItemSchema(const std::string& itemID, int quantity, const std::string& context)
    : ClosedSchema(EVENT_NAME) {
    SetDictValue<Params::GameItemContext>(context);
    SetDictValue<Params::GameItemType>(itemID);
    SetDictValue<Params::GameItemValue>(quantity);
}

}  // namespace TBAnalytics::Analytics
