/*
 * Keeps the current level and stage in memory and writes each change through to the save store.
 * Init must run before the counters are used, or they start from 0 instead of the saved values.
 * StartStage and FailStage only report; CompleteStage moves the counters on and then reports the
 * stage that was played.
 */
#include "gameplay/progress/GameProgressManager.h"

#include <memory>

#include "analytics/schemas/GameLevelProgressSchema.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/tamble/Tamble.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"

namespace TBGameplay {

namespace {

// Constant initialization makes the event ready before dynamic initializers run, so the public
// reference below can bind to it.
constinit TBCore::Events::NeverDestroyed<GameProgressManager::BasicDelegate> s_levelCompleted;

using SchemaState = TBAnalytics::Analytics::GameLevelProgressSchema::ProgressState;

SchemaState SchemaStateOf(TBAnalytics::Analytics::ProgressState state) {
    using State = TBAnalytics::Analytics::ProgressState;
    switch (state) {
        case State::START: return SchemaState::START;
        case State::COMPLETE: return SchemaState::COMPLETE;
        // FAIL shares the return after the switch, which also gives a value outside the
        // enumeration a defined result.
        case State::FAIL: break;
    }
    return SchemaState::FAIL;
}

}  // namespace

GameProgressManager::BasicDelegate& GameProgressManager::LevelCompleted = s_levelCompleted.Get();

void GameProgressManager::Init() {
    m_currentLevel = Tamble::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, 0);
    m_currentStage = Tamble::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_STAGE, 0);
}

int GameProgressManager::CurrentLevel() {
    const GameProgressManager* manager = Instance();
    return manager == nullptr ? 0 : manager->m_currentLevel;
}

int GameProgressManager::CurrentStage() {
    const GameProgressManager* manager = Instance();
    return manager == nullptr ? 0 : manager->m_currentStage;
}

void GameProgressManager::StartStage() { SendReport(m_currentLevel, m_currentStage, ProgressState::START, 0); }

bool GameProgressManager::CompleteStage(int levelSize, int score) {
    // Copies are taken because the members move on before the report is sent. With a levelSize of
    // 3 at level 4, stage 2, the counters become level 5, stage 0, while the report still says
    // level 4, stage 2.
    const int level = m_currentLevel;
    const int stage = m_currentStage;
    m_currentStage = stage + 1;
    SaveStage();
    bool levelCompleted = false;
    if (levelSize > 0 && m_currentStage >= levelSize) {
        m_currentStage = 0;
        SaveStage();
        m_currentLevel = level + 1;
        SaveLevel();
        // Raised after both counters are saved, so subscribers that read CurrentLevel and
        // CurrentStage get the new position. The report goes out after they have run.
        if (LevelCompleted.SubscriberCount() > 0) LevelCompleted.Raise();
        levelCompleted = true;
    }
    SendReport(level, stage, ProgressState::COMPLETE, score);
    return levelCompleted;
}

void GameProgressManager::FailStage() { SendReport(m_currentLevel, m_currentStage, ProgressState::FAIL, 0); }

// Stores the level as given and leaves the stage alone; it neither raises LevelCompleted nor sends
// a report.
void GameProgressManager::OverrideLevel(int level) {
    m_currentLevel = level;
    SaveLevel();
}

void GameProgressManager::OverrideStage(int stage) {
    m_currentStage = stage;
    SaveStage();
}

void GameProgressManager::SendReport(int level, int stage, ProgressState state, int score) {
    using TBAnalytics::Analytics::GameLevelProgressSchema;
    TBCore::Brolvane::AnalyticsAccess* analytics = TBCore::Brolvane::Analytics();
    // Without analytics the report is dropped; the counters do not depend on it.
    if (analytics == nullptr) return;
    analytics->SendProgressionEvent(level, stage, Tamble::ProgressPhase::LEVEL_PROGRESS, state, score);
    analytics->AddEvent(std::make_shared<GameLevelProgressSchema>(level, stage, SchemaStateOf(state)));
}

void GameProgressManager::SaveLevel() const {
    Tamble::SetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, m_currentLevel);
}

void GameProgressManager::SaveStage() const {
    Tamble::SetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_STAGE, m_currentStage);
}

}  // namespace TBGameplay
