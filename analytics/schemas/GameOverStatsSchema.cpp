/*
 * Builds up the statistics of one played level in an open record. A constructor sets the event
 * name and, in its longer form, the level and stage; the setters then add to the same table in any
 * order until the record is sent. Each setter hands its value to the base, which stores it only if
 * its kind is exactly the key's, so changing a parameter's C++ type here can silently drop that
 * key.
 */
#include "analytics/schemas/GameOverStatsSchema.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;

namespace {

const char* StatusText(GameOverStatsSchema::CompletedStatus status) {
    switch (status) {
        case GameOverStatsSchema::CompletedStatus::SUCCESS: return "success";
        case GameOverStatsSchema::CompletedStatus::FAILED: return "failed";
        case GameOverStatsSchema::CompletedStatus::RETRY: return "retry";
        case GameOverStatsSchema::CompletedStatus::SKIPPED: return "skipped";
    }
    return nullptr;
}

}  // namespace

// Leaves the level and stage keys unset, and the class has no named setter to add them later.
GameOverStatsSchema::GameOverStatsSchema() : OpenSchema(EVENT_NAME) {}

GameOverStatsSchema::GameOverStatsSchema(const std::string& levelID, int levelNumber, const std::string& stageID,
                                         int stageNumber)
    : OpenSchema(EVENT_NAME) {
    // Empty ids are skipped, but the numbers below are written whatever they are, so level 0 still
    // appears in the record.
    SetDictValueWhenNonEmpty<Params::GameLevelID>(levelID);
    SetDictValueWhenNonEmpty<Params::GameStageID>(stageID);
    SetDictValue<Params::GameLevelValue>(levelNumber);
    SetDictValue<Params::GameStageValue>(stageNumber);
}

// A second call replaces the outcome, so the last status set before sending is the one reported.
void GameOverStatsSchema::SetCompletedStatus(CompletedStatus status) {
    SetDictValue<Params::GameStageOutcome>(StatusText(status));
}

void GameOverStatsSchema::SetEnvironmentObjectID(const std::string& id) {
    SetDictValue<Params::GameStageEnvObjectID>(id);
}

void GameOverStatsSchema::SetPlayerObjectID(const std::string& id) {
    SetDictValue<Params::GameStagePlayerObjectID>(id);
}

// Gives 0 while no damage has been stored, so a running total can start without a first set. The
// setter replaces rather than adds: with 5 stored and 3 more to count, the caller reads 5 and sets
// 8.
int GameOverStatsSchema::GetEnvironmentObjectDamage() const {
    return GetDictValue<Params::GameStageEnvObjectDamage, int>();
}

void GameOverStatsSchema::SetEnvironmentObjectDamage(int damage) {
    SetDictValue<Params::GameStageEnvObjectDamage>(damage);
}

// Also 0 when nothing was stored, so the caller cannot tell unset health from health that was set
// to 0.
int GameOverStatsSchema::GetEnvironmentObjectHealth() const {
    return GetDictValue<Params::GameStageEnvObjectHealth, int>();
}

void GameOverStatsSchema::SetEnvironmentObjectHealth(int health) {
    SetDictValue<Params::GameStageEnvObjectHealth>(health);
}

void GameOverStatsSchema::SetStageRewardUsed(bool used) { SetDictValue<Params::GameStageRewardUsed>(used); }

void GameOverStatsSchema::SetStageDuration(int64_t duration) { SetDictValue<Params::GameStageDuration>(duration); }

void GameOverStatsSchema::SetStageProgress(float progress) { SetDictValue<Params::GameStageProgression>(progress); }

void GameOverStatsSchema::SetStageRewardID(const std::string& rewardID) {
    SetDictValue<Params::GameStageRewardID>(rewardID);
}

void GameOverStatsSchema::SetStageRewardType(const std::string& rewardType) {
    SetDictValue<Params::GameStageRewardType>(rewardType);
}

void GameOverStatsSchema::SetStageCount(int count) { SetDictValue<Params::GameStageCount>(count); }

void GameOverStatsSchema::SetStageScore(int score) { SetDictValue<Params::GameStageScore>(score); }

void GameOverStatsSchema::SetStageDistance(float distance) { SetDictValue<Params::GameStageDistance>(distance); }

void GameOverStatsSchema::SetPlayerObjectCount(int count) { SetDictValue<Params::GameStagePlayerObjectCount>(count); }

void GameOverStatsSchema::SetLevelType(const std::string& levelType) { SetDictValue<Params::GameLevelType>(levelType); }

void GameOverStatsSchema::SetEnviromentObjectCount(int count) { SetDictValue<Params::GameStageEnvObjectCount>(count); }

}  // namespace TBAnalytics::Analytics
