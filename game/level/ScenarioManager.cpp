/*
 * Keeps the shared list of levels and the record of the one whose scene is loaded. LoadScenario()
 * unloads the old scene, wraps the index into the list and tries levels in turn until one has a
 * registered scene, else it takes the back-up level. The friction getters read the same record, so
 * their answers change with each load and return to the settings after an unload.
 */
#include "game/level/ScenarioManager.h"

#include <algorithm>
#include <utility>

#include "core/tamble/Tamble.h"
#include "game/server/Level.h"
#include "game/context/TrainLevel.h"
#include "platform/frame/Log.h"
#include "platform/objects/SceneManager.h"
#include "settings/gamesettings/GameSettings.h"

void ScenarioManager::Init() {
    // Fills in a list only where there is none, so levels handed over before this call are kept.
    if (m_scenarios == nullptr) m_scenarios = std::make_shared<LevelList>();
}

void ScenarioManager::LoadScenario(int index) {
    // This has to come first: the unload takes the scene name from the current record, which the
    // load below replaces.
    UnloadScenario();
    const LevelList empty;
    const LevelList& levels = m_scenarios != nullptr ? *m_scenarios : empty;
    // An empty list (first launch, offline, no cache) has nothing to look
    // up: straight to the back-up level.
    for (int attempt = 0; attempt < MAX_LOOP_ATTEMPTS && !levels.empty(); ++attempt) {
        const int count = static_cast<int>(levels.size());
        // Wrapping on each attempt brings a step past the end back into the cycle. With 10 levels
        // and a repeat of 3, a failure at index 9 tries 10 next, which wraps to 7.
        index = WrapIndex(index, count, RepeastLastX());
        const std::shared_ptr<GameRequests::Level>& level = levels[static_cast<size_t>(index)];
        const std::string name = level != nullptr ? level->SceneName() : std::string();
        if (IsValidScene(name)) {
            platform::SceneManager::LoadScene(name, platform::LoadSceneMode::Additive);
            m_currentlyLoadedScenario = level;
            return;
        }
        platform::Log::Error("Level: " + name + " not found");
        ++index;
    }
    LoadBackUpLevel();
}

void ScenarioManager::UnloadScenario() {
    if (m_currentlyLoadedScenario == nullptr) return;
    platform::SceneManager::UnloadScene(m_currentlyLoadedScenario->SceneName());
    m_currentlyLoadedScenario = nullptr;
}

int ScenarioManager::RepeastLastX() const {
    return Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings)->repeatLastXLevels;
}

float ScenarioManager::GetTrainFriction() const {
    // Only the NO_OVERRIDE value falls through to the settings, so an override of 0 counts as a
    // real friction.
    if (m_currentlyLoadedScenario != nullptr &&
        m_currentlyLoadedScenario->frictionOverride != GameRequests::Level::NO_OVERRIDE) {
        return m_currentlyLoadedScenario->frictionOverride;
    }
    return TrainLevel::SettingsFriction();
}

float ScenarioManager::GetTrainStaticFriction() const {
    if (m_currentlyLoadedScenario != nullptr &&
        m_currentlyLoadedScenario->staticFrictionOverride != GameRequests::Level::NO_OVERRIDE) {
        return m_currentlyLoadedScenario->staticFrictionOverride;
    }
    return TrainLevel::SettingsStaticFriction();
}

bool ScenarioManager::IsValidScene(const std::string& scene) const {
    return !scene.empty() && platform::SceneManager::IsSceneRegistered(scene);
}

void ScenarioManager::SetLevels(std::shared_ptr<LevelList> levels) { m_scenarios = std::move(levels); }

int ScenarioManager::WrapIndex(int index, int count, int repeat) {
    // An empty list has no valid index, so the 0 returned here must not be used to read it. The
    // early return also keeps the clamp below from getting an upper bound of -1.
    if (count <= 0) return 0;
    if (index >= count) {
        // A cycle shorter than one level would divide by zero or run
        // backwards; the last level alone repeats instead.
        const int cycle = std::max(repeat, 1);
        // With 10 levels and a repeat of 3, index 10 gives 7, 12 gives 9 and 13 gives 7 again.
        // With 3 levels and a repeat of 5, index 3 gives -2, which the clamp turns into 0.
        index = ((index - count) % cycle) + (count - cycle);
    }
    // A cycle longer than the list reaches below the first level.
    return std::clamp(index, 0, count - 1);
}

void ScenarioManager::LoadBackUpLevel() {
    platform::SceneManager::LoadScene(BACK_UP_LEVEL, platform::LoadSceneMode::Additive);
    // The back-up scene gets a record too, since UnloadScenario() does nothing without one and the
    // scene would stay loaded.
    auto backUp = std::make_shared<GameRequests::Level>();
    backUp->clientId = BACK_UP_LEVEL;
    m_currentlyLoadedScenario = std::move(backUp);
}
