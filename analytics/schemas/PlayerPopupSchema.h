// One pop-up's life: opened under a key when the pop-up is made, closed
// (sent) with how it was closed.
#pragma once

#include <string>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class PlayerPopupSchema : public OpenSchema {
public:
    static constexpr const char* EVENT_NAME = "player_popup";

    // What the hub makes when a key is joined with no record open.
    PlayerPopupSchema();
    // The pop-up's full dotted class name, such as "TBGDPR.UI.PopUpGDPR".
    explicit PlayerPopupSchema(const std::string& popupType);

    void SetCloseType(const std::string& closeType);
    void SetValue(int val);
};

}  // namespace TBAnalytics::Analytics
