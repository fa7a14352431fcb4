// Turns a level index into a level on screen: unloads the level scene that
// is showing and loads the wanted level's scene additively, by the level's
// scene name. Past the last level the last repeatLastXLevels levels repeat
// in a cycle; a level whose scene the app lacks is skipped (logged); after
// MAX_LOOP_ATTEMPTS failed look-ups, or with no levels at all, the back-up
// scene BACK_UP_LEVEL loads. Also answers the train's friction values,
// which a level may override.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/utils/behaviours/MonoSingleton.h"

namespace GameRequests {
class Level;
}

class ScenarioManager : public TBCore::Utils::MonoSingleton<ScenarioManager> {
public:
    using LevelList = std::vector<std::shared_ptr<GameRequests::Level>>;

    static constexpr const char* kTypeName = "ScenarioManager";
    static constexpr int MAX_LOOP_ATTEMPTS = 30;
    static constexpr const char* BACK_UP_LEVEL = "B01";

    void Init() override;

    void LoadScenario(int index);
    void UnloadScenario();
    // Null before the first load.
    std::shared_ptr<GameRequests::Level> GetCurrentScenario() const { return m_currentlyLoadedScenario; }
    std::shared_ptr<GameRequests::Level> CurrentLevelData() const { return m_currentlyLoadedScenario; }
    // The settings' repeatLastXLevels as the document has it (0 without it).
    int RepeastLastX() const;
    // The level's override unless it is -1, else the settings' trainSettings
    // value; not a number when the document lacks the group or the key.
    float GetTrainFriction() const;
    float GetTrainStaticFriction() const;
    bool IsValidScene(const std::string& scene) const;
    // The list is shared with its owner, which refills it in place; null
    // means no levels.
    void SetLevels(std::shared_ptr<LevelList> levels);
    const std::shared_ptr<LevelList>& GetLevels() const { return m_scenarios; }

    // The index a look-up for index reads in a list of count levels when the
    // last repeat levels cycle past the end. A repeat below 1 repeats the
    // last level only.
    static int WrapIndex(int index, int count, int repeat);

private:
    void LoadBackUpLevel();

    std::shared_ptr<LevelList> m_scenarios = std::make_shared<LevelList>();
    std::shared_ptr<GameRequests::Level> m_currentlyLoadedScenario;
};
