// Level index to level scene: the repeat cycle past the last level, the
// look-ups of missing scenes ending in the back-up level, an empty list,
// and the friction values a level may override.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/tamble/Tamble.h"
#include "game/level/ScenarioManager.h"
#include "game/server/Level.h"
#include "tests/game/LevelFlowWorld.h"
#include "tests/support/LogCapture.h"

namespace {

using flowtest::MakeLevel;

// One look-up: the index asked for, the number of levels, the length of the repeat cycle and the
// list entry expected.
struct WrapCase {
    int index;
    int count;
    int repeat;
    int expect;
};

// Past the end, the entry is count - repeat + (index - count) % repeat. Index 59 of 50 repeating
// 10 gives 40 + 9 = 49, and 60 starts again at 40. With 5 levels repeating 10 the cycle starts at
// -5, so index 11 gives -5 + 6 = 1, while results below zero become 0. A negative index also gives
// 0.
TEST(ScenarioManager, PastTheLastLevelTheLastRepeatLevelsCycle) {
    const WrapCase cases[] = {
        {3, 10, 10, 3},   {49, 50, 10, 49}, {50, 50, 10, 40}, {59, 50, 10, 49}, {60, 50, 10, 40},
        // A cycle longer than the list starts below the first level: clamped.
        {5, 5, 10, 0},    {10, 5, 10, 0},   {11, 5, 10, 1},   {14, 5, 10, 4},   {15, 5, 10, 0},
        // No usable cycle: the last level repeats instead of a division by zero.
        {7, 5, 0, 4},     {9, 5, -3, 4},    {-2, 5, 2, 0},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(ScenarioManager::WrapIndex(c.index, c.count, c.repeat), c.expect)
            << "index " << c.index << " of " << c.count << " repeating " << c.repeat;
    }
}

TEST(ScenarioManager, LoadsTheLevelsSceneAdditivelyAndUnloadsThePreviousOne) {
    flowtest::LevelFlowWorld world;
    world.UseLevels({MakeLevel("T01"), MakeLevel("T02"), MakeLevel("T03")});
    ScenarioManager& scenarios = *ScenarioManager::Instance();
    const int before = platform::SceneManager::GetSceneCount();

    scenarios.LoadScenario(1);
    // The count grows by one because the level's scene joins those already loaded instead of
    // replacing them.
    EXPECT_EQ(platform::SceneManager::GetSceneCount(), before + 1);
    ASSERT_NE(platform::SceneManager::GetSceneByName("T02"), nullptr);
    EXPECT_EQ(scenarios.GetCurrentScenario()->SceneName(), "T02");

    // Index 4 of three levels repeating the last two plays entry 2.
    scenarios.LoadScenario(4);
    // The old scene is looked for only after a frame, which gives its unload time to finish.
    world.engine().Step();
    EXPECT_EQ(platform::SceneManager::GetSceneByName("T02"), nullptr);
    EXPECT_NE(platform::SceneManager::GetSceneByName("T03"), nullptr);
    // (4 - 3) % 2 = 1, added to the cycle's start at entry 1, gives entry 2.
    EXPECT_EQ(scenarios.CurrentLevelData()->SceneName(), "T03");
}

TEST(ScenarioManager, ThirtyMissingScenesEndInTheBackUpLevelWithDefaultValues) {
    flowtest::LevelFlowWorld world;
    // Only the back-up scene is registered, so each name in the list below fails its look-up.
    flowtest::RegisterLevelScene(ScenarioManager::BACK_UP_LEVEL);
    auto levels = std::make_shared<ScenarioManager::LevelList>();
    for (const char* name : {"Missing1", "../Missing2", "Missing3"}) levels->push_back(MakeLevel(name, 3.0f, 3.0f));
    ScenarioManager& scenarios = *ScenarioManager::Instance();
    scenarios.SetLevels(levels);
    testsupport::LogCapture log;

    scenarios.LoadScenario(0);
    // Each failed look-up logs one line. Three names giving MAX_LOOP_ATTEMPTS lines means the
    // search goes round the list again and stops at that limit, so a list with no loadable scene
    // cannot loop for ever.
    int notFound = 0;
    for (const auto& line : log.Lines()) {
        if (line.message.rfind("Level: ", 0) == 0 && line.message.ends_with(" not found")) ++notFound;
    }
    EXPECT_EQ(notFound, ScenarioManager::MAX_LOOP_ATTEMPTS);
    EXPECT_TRUE(log.Contains("Level: ../Missing2 not found"));
    EXPECT_NE(platform::SceneManager::GetSceneByName("B01"), nullptr);
    const auto current = scenarios.GetCurrentScenario();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->SceneName(), "B01");
    // The back-up level brings its own values; nothing carries over from the missing levels, which
    // were made with 3.0f.
    EXPECT_FLOAT_EQ(current->fuelMarker, 0.9f);
    EXPECT_FLOAT_EQ(current->fuelManipulator, 1.0f);
    EXPECT_FLOAT_EQ(current->powerManipulator, 1.0f);
    // Minus one means no override, so the back-up level runs on the friction from the settings.
    EXPECT_EQ(current->frictionOverride, -1.0f);
    // The list is shared with the manager, and falling back must not add the back-up level to it.
    EXPECT_EQ(levels->size(), 3u);
}

TEST(ScenarioManager, AnEmptyListLoadsTheBackUpLevel) {
    flowtest::LevelFlowWorld world;
    flowtest::RegisterLevelScene(ScenarioManager::BACK_UP_LEVEL);
    ScenarioManager& scenarios = *ScenarioManager::Instance();
    scenarios.SetLevels(std::make_shared<ScenarioManager::LevelList>());
    scenarios.LoadScenario(7);
    EXPECT_NE(platform::SceneManager::GetSceneByName("B01"), nullptr);
    EXPECT_EQ(scenarios.GetCurrentScenario()->SceneName(), "B01");
    // A null list is handled like an empty one, whatever the index.
    scenarios.SetLevels(nullptr);
    scenarios.LoadScenario(0);
    EXPECT_EQ(scenarios.GetCurrentScenario()->SceneName(), "B01");
}

TEST(ScenarioManager, ALevelsFrictionOverridesTheSettingsUnlessMinusOne) {
    flowtest::LevelFlowWorld world;
    auto plain = MakeLevel("T01");
    auto icy = MakeLevel("T02");
    icy->frictionOverride = 0.5f;
    // Zero is a real override; only minus one hands the choice back to the settings.
    icy->staticFrictionOverride = 0.0f;
    world.UseLevels({plain, icy});
    ScenarioManager& scenarios = *ScenarioManager::Instance();

    scenarios.LoadScenario(0);
    // The plain level overrides nothing, so these are the values of the settings group.
    EXPECT_FLOAT_EQ(scenarios.GetTrainFriction(), 0.2f);
    EXPECT_FLOAT_EQ(scenarios.GetTrainStaticFriction(), 3.0f);
    scenarios.LoadScenario(1);
    EXPECT_FLOAT_EQ(scenarios.GetTrainFriction(), 0.5f);
    EXPECT_FLOAT_EQ(scenarios.GetTrainStaticFriction(), 0.0f);

    // A group that lacks the keys gives none: the train keeps its own.
    auto group = std::make_shared<traintest::GameSettingsDocument::TrainSettings>();
    // Parsed from a table with one unrelated key, so neither friction value is present.
    group->ParseResponse(TBCore::Utils::JsonTable{{"derailingActive", true}}, true);
    // Swapped while the second level is current: the getters read the settings at each call, so no
    // reload is needed for the new group to count.
    Tamble::GetGameSettings()->trainSettings = group;
    EXPECT_FLOAT_EQ(scenarios.GetTrainFriction(), 0.5f) << "the override stands";
    scenarios.LoadScenario(0);
    // An absent value comes back as NaN, which equals nothing, not even itself, so callers have to
    // test for it with isnan.
    EXPECT_TRUE(std::isnan(scenarios.GetTrainFriction()));
    EXPECT_TRUE(std::isnan(scenarios.GetTrainStaticFriction()));
}

}  // namespace
