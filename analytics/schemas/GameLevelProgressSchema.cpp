/*
 * Records one step in a level as a closed record: the constructor stores the level and stage
 * numbers as given and turns the state into a lower-case word.
 */
#include "analytics/schemas/GameLevelProgressSchema.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;

namespace {

const char* StateText(GameLevelProgressSchema::ProgressState state) {
    switch (state) {
        case GameLevelProgressSchema::ProgressState::START: return "start";
        case GameLevelProgressSchema::ProgressState::COMPLETE: return "complete";
        case GameLevelProgressSchema::ProgressState::FAIL: return "fail";
    }
    // Reached only by a value cast from outside the enumerators. With no default case, GCC and
    // Clang can warn when a new enumerator is left out.
    return nullptr;
}

}  // namespace

GameLevelProgressSchema::GameLevelProgressSchema(int level, int stage, ProgressState progressState)
    : ClosedSchema(EVENT_NAME) {
    SetDictValue<Params::GameLevelValue>(level);
    SetDictValue<Params::GameStageValue>(stage);
    SetDictValue<Params::GameStageContext>(StateText(progressState));
}

}  // namespace TBAnalytics::Analytics
