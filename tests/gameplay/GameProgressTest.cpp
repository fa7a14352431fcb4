// Game progress: stages counted up to the level size, the level completed
// once at the end, the reports of the level and stage that were played, the
// overrides, and the saved counters a first run starts from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticParameterTypes.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/schemas/GameLevelProgressSchema.h"
#include "core/events/Subscription.h"
#include "core/facade/Brolvane.h"
#include "core/tamble/Tamble.h"
#include "gameplay/progress/GameProgressManager.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "tests/gameplay/ToolkitWorld.h"
#include "tests/support/NamedEventRecorder.h"

namespace {

using TBGameplay::GameProgressManager;

// "level L stage S STATE" of a game-level-progress record.
struct LevelProgressRecord {
    using Schema = TBAnalytics::Analytics::GameLevelProgressSchema;
    // Flattens the schema's level, stage and context values into one line, so that a failed
    // comparison prints readable text. The parameter types act as the lookup keys.
    static LevelProgressRecord From(TBAnalytics::Analytics::BaseSchema& schema) {
        namespace Params = TBAnalytics::Analytics::AnalyticParameterTypes;
        return {"level " + std::to_string(schema.GetDictValue<Params::GameLevelValue, int32_t>()) + " stage " +
                std::to_string(schema.GetDictValue<Params::GameStageValue, int32_t>()) + " " +
                schema.GetDictValue<Params::GameStageContext, std::string>()};
    }

    std::string line;
    bool operator==(const LevelProgressRecord&) const = default;
};

class ProgressWorld : public toolkittest::SaveWorld {
public:
    // The recorder is registered with the schema manager before that manager is handed to
    // NamedEventRecorder, so both kinds of report are captured from the first stage on.
    ProgressWorld() {
        TBCore::Brolvane::InitialiseCoreBrolvane(m_store, nullptr, {}, nullptr, nullptr, nullptr, {});
        auto schemas = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
        schemas->RegisterProvider(std::make_unique<toolkittest::AnalyticsRecorder<LevelProgressRecord>>(m_records));
        m_named = std::make_unique<testsupport::NamedEventRecorder>(schemas);
    }

    // The progression events, "progression L S PHASE STATE SCORE".
    std::vector<std::string> Progressions() const {
        // Other named events may be recorded too; filtering by prefix keeps them from upsetting
        // the exact comparisons.
        std::vector<std::string> found;
        for (const std::string& call : m_named->Calls()) {
            if (call.starts_with("progression")) found.push_back(call);
        }
        return found;
    }
    std::vector<std::string> Records() const {
        std::vector<std::string> lines;
        for (const LevelProgressRecord& record : m_records) lines.push_back(record.line);
        return lines;
    }

private:
    // The provider writes into this list by reference, so it is declared before m_named and is
    // destroyed after it.
    std::vector<LevelProgressRecord> m_records;
    std::unique_ptr<testsupport::NamedEventRecorder> m_named;
};

// What the next start reads.
int SavedLevel() { return Tamble::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, 0); }
// A counter that was never saved reads as 0, the same value a first run starts from.
int SavedStage() { return Tamble::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_STAGE, 0); }

TEST(GameProgressTest, TheLastStageCompletesTheLevelAndReportsTheOldLevelAndStage) {
    ProgressWorld world;
    int completed = 0;
    // The token is declared after the counter that its handler captures, so it is destroyed first.
    auto sub = GameProgressManager::LevelCompleted.Subscribe([&completed] { ++completed; });
    GameProgressManager& progress = *GameProgressManager::Instance();
    ASSERT_EQ(GameProgressManager::CurrentLevel(), 0);
    ASSERT_EQ(GameProgressManager::CurrentStage(), 0);

    struct Step {
        bool levelCompleted;
        int level;
        int stage;
    };
    // Follows a level of three stages from 0, 0. The first two completions raise the stage to 1
    // and 2; the third would make it 3, which is the level size, so the level becomes 1 and the
    // stage returns to 0. The fourth counts on within level 1.
    const Step steps[] = {{false, 0, 1}, {false, 0, 2}, {true, 1, 0}, {false, 1, 1}};
    int score = 10;
    for (const Step& step : steps) {
        EXPECT_EQ(progress.CompleteStage(3, score), step.levelCompleted);
        EXPECT_EQ(GameProgressManager::CurrentLevel(), step.level);
        EXPECT_EQ(GameProgressManager::CurrentStage(), step.stage);
        // The saved counters are compared after every step, so each completion has to be stored at
        // once rather than at the end of the level.
        EXPECT_EQ(SavedLevel(), step.level);
        EXPECT_EQ(SavedStage(), step.stage);
        // A different score for each call ties every report to the completion that caused it.
        score += 10;
    }
    EXPECT_EQ(completed, 1);
    // The third report says level 0, stage 2, although the counters already stand at 1, 0 when the
    // call returns. Reporting the counters after they move would give "progression 1 0" there.
    EXPECT_EQ(world.Progressions(), (std::vector<std::string>{"progression 0 0 0 1 10", "progression 0 1 0 1 20",
                                                              "progression 0 2 0 1 30", "progression 1 0 0 1 40"}));
    EXPECT_EQ(world.Records(), (std::vector<std::string>{"level 0 stage 0 complete", "level 0 stage 1 complete",
                                                         "level 0 stage 2 complete", "level 1 stage 0 complete"}));
}

TEST(GameProgressTest, StartsAndFailuresReportTheCurrentStageWithoutMovingIt) {
    ProgressWorld world;
    GameProgressManager& progress = *GameProgressManager::Instance();
    // Level and stage get different non-zero values, so swapped arguments or reports of a fresh
    // counter would show up in the expected lines.
    progress.OverrideLevel(4);
    progress.OverrideStage(2);
    progress.StartStage();
    progress.FailStage();
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 4);
    EXPECT_EQ(GameProgressManager::CurrentStage(), 2);
    // The state number is 0 for a start and 2 for a failure, against 1 for the completions in the
    // test above. Both of these carry a score of 0.
    EXPECT_EQ(world.Progressions(), (std::vector<std::string>{"progression 4 2 0 0 0", "progression 4 2 0 2 0"}));
    EXPECT_EQ(world.Records(), (std::vector<std::string>{"level 4 stage 2 start", "level 4 stage 2 fail"}));
}

TEST(GameProgressTest, ALevelSizeOfZeroOrLessOnlyCountsStages) {
    ProgressWorld world;
    int completed = 0;
    auto sub = GameProgressManager::LevelCompleted.Subscribe([&completed] { ++completed; });
    GameProgressManager& progress = *GameProgressManager::Instance();
    // A bare comparison of stage with size would complete a level on the very first call, since 1
    // >= 0. Five calls must instead leave the level at 0 and the stage at 5.
    for (const int levelSize : {0, -1, 0, 0, 0}) EXPECT_FALSE(progress.CompleteStage(levelSize, 0));
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 0);
    EXPECT_EQ(GameProgressManager::CurrentStage(), 5);
    EXPECT_EQ(completed, 0);
}

TEST(GameProgressTest, EachOverrideLeavesTheOtherCounter) {
    ProgressWorld world;
    GameProgressManager& progress = *GameProgressManager::Instance();
    // Moves the stage to 1 first, so that an override of the level which also reset the stage
    // would be noticed.
    progress.CompleteStage(5, 0);
    progress.OverrideLevel(7);
    EXPECT_EQ(GameProgressManager::CurrentStage(), 1);
    // Reading the saved value shows that an override is stored immediately, without waiting for
    // the next completed stage.
    EXPECT_EQ(SavedLevel(), 7);
    progress.OverrideStage(3);
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 7);
    EXPECT_EQ(SavedStage(), 3);
}

TEST(GameProgressTest, TheSavedCountersAreWhereItStarts) {
    ProgressWorld world;
    // Both counters are stored before the test first touches GameProgressManager, so what it
    // reports next must come from the save.
    Tamble::SetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, 6);
    Tamble::SetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_STAGE, 2);
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 6);
    EXPECT_EQ(GameProgressManager::CurrentStage(), 2);
    // Stage 2 of a level of three is the last one: 2 + 1 reaches 3, so a single completion is
    // enough to move from level 6 to 7.
    EXPECT_TRUE(GameProgressManager::Instance()->CompleteStage(3, 0));
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 7);
}

}  // namespace
