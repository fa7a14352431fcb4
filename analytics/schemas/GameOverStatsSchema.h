// The statistics of one played level: opened when the level starts, filled
// in and closed when it ends.
#pragma once

#include <cstdint>
#include <string>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class GameOverStatsSchema : public OpenSchema {
public:
    static constexpr const char* EVENT_NAME = "game_over_stats";

    enum class CompletedStatus { SUCCESS = 0, FAILED = 1, RETRY = 2, SKIPPED = 3 };

    // What the hub makes when a level ends with no record open.
    GameOverStatsSchema();
    // Empty ids are left out.
    GameOverStatsSchema(const std::string& levelID, int levelNumber, const std::string& stageID, int stageNumber);

    void SetCompletedStatus(CompletedStatus status);
    void SetEnvironmentObjectID(const std::string& id);
    void SetPlayerObjectID(const std::string& id);
    int GetEnvironmentObjectDamage() const;
    void SetEnvironmentObjectDamage(int damage);
    int GetEnvironmentObjectHealth() const;
    void SetEnvironmentObjectHealth(int health);
    void SetStageRewardUsed(bool used);
    void SetStageDuration(int64_t duration);
    void SetStageProgress(float progress);
    void SetStageRewardID(const std::string& rewardID);
    void SetStageRewardType(const std::string& rewardType);
    void SetStageCount(int count);
    void SetStageScore(int score);
    void SetStageDistance(float distance);
    void SetPlayerObjectCount(int count);
    void SetLevelType(const std::string& levelType);
    void SetEnviromentObjectCount(int count);
};

}  // namespace TBAnalytics::Analytics
