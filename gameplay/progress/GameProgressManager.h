// The level-and-stage counter of games whose levels are made of stages: kept
// in the save store, advanced as stages complete, with an event when a level
// is completed. Every stage start, completion and failure goes to analytics
// with the level and stage that were played.
#pragma once

#include "analytics/Provider.h"
#include "core/events/Event.h"
#include "core/utils/behaviours/MonoSingleton.h"

namespace TBGameplay {

class GameProgressManager : public TBCore::Utils::MonoSingleton<GameProgressManager> {
public:
    // Subscribing and unsubscribing are safe from any thread.
    using BasicDelegate = TBCore::Events::Event<>;

    static constexpr const char* kTypeName = "TBGameplay.GameProgressManager";

    static BasicDelegate& LevelCompleted;

    // Restores the saved level and stage.
    void Init() override;

    // 0 while there is no manager (as while the application quits).
    static int CurrentLevel();
    static int CurrentStage();

    void StartStage();
    // A levelSize of 0 or less only counts stages and never completes a
    // level. True when a level was completed.
    bool CompleteStage(int levelSize, int score);
    void FailStage();
    void OverrideLevel(int level);
    void OverrideStage(int stage);

private:
    using ProgressState = TBAnalytics::Analytics::ProgressState;

    static void SendReport(int level, int stage, ProgressState state, int score);
    void SaveLevel() const;
    void SaveStage() const;

    int m_currentLevel = 0;
    int m_currentStage = 0;
};

}  // namespace TBGameplay
