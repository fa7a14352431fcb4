/*
 * Marks a session's start or end as a record with one key of its own, the state in upper case.
 */
#include "analytics/schemas/SessionSchema.h"

namespace TBAnalytics::Analytics {

namespace {

const char* StateName(SessionSchema::State state) {
    switch (state) {
        case SessionSchema::State::STARTED: return "STARTED";
        case SessionSchema::State::ENDED: return "ENDED";
    }
    // Only a value outside the enumerators gets here.
    return nullptr;
}

}  // namespace

SessionSchema::SessionSchema(State state) : BaseSchema(EVENT_NAME) {
    SetDictValue<AnalyticParameterTypes::AppActionContext>(StateName(state));
}

}  // namespace TBAnalytics::Analytics
