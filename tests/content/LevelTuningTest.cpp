// The shipped levels as a player meets them: each case plays one level of
// the shipped list with the shipped settings document, the real level scenes
// and train, at given upgrade levels, either as the autopilot drives (hold,
// let go while the danger meter is high) or holding full throttle all the
// way, and checks how the level ends. The first levels are easy, later ones
// need upgrades, full throttle derails on the sharp curves of later levels,
// and the icy and sticky levels' friction changes the outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/configs/CacheSnapshot.h"
#include "content/configs/GameSettingsConfig.h"
#include "content/levels/LevelScenes.h"
#include "content/trains/TrainTemplates.h"
#include "core/utils/json/JsonSerializer.h"
#include "game/level/GameManager.h"
#include "game/level/ScenarioManager.h"
#include "game/server/Level.h"
#include "game/track/Track.h"
#include "game/train/Train.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/objects/Resources.h"
#include "settings/interface/GameSettingsScriptable.h"
#include "tests/game/LevelFlowWorld.h"

namespace {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

enum class Policy { AUTOPILOT, FULL_THROTTLE };
enum class End { WON, OUT_OF_FUEL, DERAILED, UNFINISHED };

// The autopilot's thresholds on the danger meter.
constexpr float HOLD_DANGER = 0.25f;
constexpr float RELEASE_DANGER = 0.55f;
// Far longer than any level takes.
constexpr int MAX_FRAMES = 60 * 240;

const char* Name(End end) {
    switch (end) {
        case End::WON: return "won";
        case End::OUT_OF_FUEL: return "out of fuel";
        case End::DERAILED: return "derailed";
        case End::UNFINISHED: return "unfinished";
    }
    return "?";
}

JsonValue Decode(const std::string& text) {
    bool ok = false;
    JsonValue value = TBCore::Utils::JsonSerializer::JsonDecode(text, ok);
    EXPECT_TRUE(ok && value.IsTable());
    return value;
}

// The levels of a list of level objects in the order object's order.
ScenarioManager::LevelList LevelsInOrder(const JsonValue& objects, const JsonValue& order) {
    ScenarioManager::LevelList levels;
    const JsonValue* ids = order.Find("ordered_level_ids");
    if (ids == nullptr || ids->AsList() == nullptr) return levels;
    for (const JsonValue& id : *ids->AsList()) {
        const JsonValue* object = id.AsString() != nullptr ? objects.Find(*id.AsString()) : nullptr;
        if (object == nullptr || object->AsTable() == nullptr) continue;
        auto level = std::make_shared<GameRequests::Level>();
        level->ParseResponse(*object->AsTable(), true);
        levels.push_back(level);
    }
    return levels;
}

std::shared_ptr<flowtest::GameSettingsDocument> ShippedSettings() {
    Content::GameSettingsConfig::Register();
    return Content::GameSettingsConfig::Load()->gameSettings;
}

ScenarioManager::LevelList ShippedLevels() {
    Content::CacheSnapshot::Register();
    const std::optional<std::string> text = platform::Resources::LoadText(Content::CacheSnapshot::RESOURCE);
    if (!text) return {};
    const JsonValue cache = Decode(*text);
    const JsonValue* objects = cache.Find("cached_objects");
    const JsonValue* order = objects != nullptr ? objects->Find("level_order") : nullptr;
    if (order == nullptr) return {};
    return LevelsInOrder(*objects, *order);
}

struct Outcome {
    End end = End::UNFINISHED;
    float fuelLeft = 0.0f;
    float travelled = 0.0f;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << Name(outcome.end) << " with " << outcome.fuelLeft * 100.0f << "% fuel left after "
               << outcome.travelled * 100.0f << "% of the track";
}

struct Case {
    int level;  // 1-based, as the screens show it
    int powerUpgrades;
    int fuelUpgrades;
    Policy policy;
    bool frictionOverrides;  // false: the level's friction overrides are taken out
    End expected;
    float minFuelLeft;  // for a win
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << "level " << c.level << ", power +" << c.powerUpgrades << ", fuel +" << c.fuelUpgrades << ", "
               << (c.policy == Policy::AUTOPILOT ? "autopilot" : "full throttle")
               << (c.frictionOverrides ? "" : ", overrides removed");
}

// The game root as start-up brings it up, with the shipped content: the
// settings document, the level list, the level scenes, the trains.
class ShippedGame {
public:
    ShippedGame() : m_world(ShippedSettings()) {
        Content::TrainTemplates::Register();
        Content::LevelScenes::Register();
        auto* cosmetics = TBGameplay::CosmeticManager::Instance();
        cosmetics->m_cosmetics = Content::TrainTemplates::Catalogue();
        cosmetics->m_defaultCosmetic = Content::TrainTemplates::DefaultCosmetic();
    }

    Outcome Play(const Case& c) {
        auto levels = std::make_shared<ScenarioManager::LevelList>(ShippedLevels());
        EXPECT_GE(static_cast<int>(levels->size()), c.level);
        if (!c.frictionOverrides) {
            for (auto& level : *levels) {
                level->frictionOverride = GameRequests::Level::NO_OVERRIDE;
                level->staticFrictionOverride = GameRequests::Level::NO_OVERRIDE;
            }
        }
        ScenarioManager::Instance()->SetLevels(levels);
        platform::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, c.level - 1);
        GameManager& game = StartGame();
        auto* upgrades = TBGameplay::UpgradeManager::Instance();
        for (int i = 0; i < c.powerUpgrades; ++i) upgrades->Upgrade(ProjectUpgrades::POWER, false);
        for (int i = 0; i < c.fuelUpgrades; ++i) upgrades->Upgrade(ProjectUpgrades::FUEL, false);
        m_world.engine().Step();

        GameplayEvents::SendGameStartedEvent();
        Outcome outcome;
        for (int frame = 0; frame < MAX_FRAMES && m_world.Services().results.empty(); ++frame) {
            Train* train = game.GetTrain();
            if (train == nullptr) break;
            if (train->GetTrainState() == Train::TrainState::DRIVING) {
                Drive(c.policy, game.TrainDegreeOfDanger());
                outcome.fuelLeft = train->FuelTankLevel();
                outcome.travelled = train->DistanceTravelled() / Track::Instance()->FinishPos();
            } else {
                SetHeld(false);
            }
            m_world.engine().Step();
        }
        const Train* train = game.GetTrain();
        const auto& results = m_world.Services().results;
        if (train != nullptr && train->HasFallenOff()) {
            outcome.end = End::DERAILED;
        } else if (!results.empty()) {
            outcome.end = results.front().status == LevelCompleteStatus::LEVEL_COMPLETE ? End::WON : End::OUT_OF_FUEL;
        }
        return outcome;
    }

private:
    GameManager& StartGame() { return m_world.StartGame(Content::TrainTemplates::TRAIN); }

    // The autopilot holds while the danger is low and lets go once it is high.
    void Drive(Policy policy, float danger) {
        if (policy == Policy::FULL_THROTTLE) SetHeld(true);
        else if (m_held && danger >= RELEASE_DANGER) SetHeld(false);
        else if (!m_held && danger <= HOLD_DANGER) SetHeld(true);
    }

    void SetHeld(bool held) {
        if (held == m_held) return;
        m_held = held;
        if (held) platform::Input::SimulatePointerDown(0, {500.0f, 500.0f});
        else platform::Input::SimulatePointerUp(0);
    }

    flowtest::LevelFlowWorld m_world;
    bool m_held = false;
};

class LevelTuning : public ::testing::TestWithParam<Case> {};

TEST_P(LevelTuning, TheLevelEndsAsTuned) {
    const Case& c = GetParam();
    ShippedGame game;
    const Outcome outcome = game.Play(c);
    EXPECT_EQ(outcome.end, c.expected) << c << ": " << outcome;
    if (c.expected == End::WON) {
        EXPECT_GE(outcome.fuelLeft, c.minFuelLeft) << c << ": " << outcome;
    }
}

constexpr Policy AUTO = Policy::AUTOPILOT;
constexpr Policy FULL = Policy::FULL_THROTTLE;

INSTANTIATE_TEST_SUITE_P(
    ShippedLevels, LevelTuning,
    ::testing::Values(
        // The first levels are won without upgrades with fuel to spare, and
        // full throttle does not derail there.
        Case{1, 0, 0, AUTO, true, End::WON, 0.3f}, Case{2, 0, 0, AUTO, true, End::WON, 0.3f},
        Case{3, 0, 0, AUTO, true, End::WON, 0.25f}, Case{1, 0, 0, FULL, true, End::WON, 0.0f},
        Case{2, 0, 0, FULL, true, End::WON, 0.0f},
        // Without upgrades the tank runs dry before the finish from level 6 on.
        Case{6, 0, 0, AUTO, true, End::OUT_OF_FUEL, 0.0f}, Case{7, 0, 0, AUTO, true, End::OUT_OF_FUEL, 0.0f},
        Case{9, 0, 0, AUTO, true, End::OUT_OF_FUEL, 0.0f}, Case{12, 0, 0, AUTO, true, End::OUT_OF_FUEL, 0.0f},
        // About one upgrade per level won, alternating, carries the autopilot through.
        Case{6, 3, 2, AUTO, true, End::WON, 0.1f}, Case{8, 4, 3, AUTO, true, End::WON, 0.1f},
        Case{10, 4, 5, AUTO, true, End::WON, 0.1f}, Case{10, 5, 4, AUTO, true, End::WON, 0.1f},
        Case{12, 6, 5, AUTO, true, End::WON, 0.1f},
        // Full throttle through the sharp curves of later levels derails.
        Case{4, 0, 0, FULL, true, End::DERAILED, 0.0f}, Case{6, 0, 0, FULL, true, End::DERAILED, 0.0f},
        Case{9, 0, 0, FULL, true, End::DERAILED, 0.0f}, Case{11, 0, 0, FULL, true, End::DERAILED, 0.0f},
        // The sticky level needs more fuel than its track alone would, and
        // on the icy one the train carries its speed to the finish.
        Case{8, 0, 1, AUTO, true, End::OUT_OF_FUEL, 0.0f}, Case{8, 0, 1, AUTO, false, End::WON, 0.0f},
        Case{10, 2, 3, AUTO, true, End::WON, 0.0f}, Case{10, 2, 3, AUTO, false, End::OUT_OF_FUEL, 0.0f}),
    [](const ::testing::TestParamInfo<Case>& info) {
        const Case& c = info.param;
        return "Level" + std::to_string(c.level) + "_Power" + std::to_string(c.powerUpgrades) + "_Fuel" +
               std::to_string(c.fuelUpgrades) + (c.policy == Policy::AUTOPILOT ? "_Autopilot" : "_FullThrottle") +
               (c.frictionOverrides ? "" : "_WithoutOverrides");
    });

// The local back-end peer serves the same levels, in the same order, with
// the same values as the shipped cache.
TEST(ShippedLevelList, ThePeerServesTheShippedLevels) {
    testsupport::TestEngine engine;
    const ScenarioManager::LevelList shipped = ShippedLevels();
    std::ifstream in(std::string(QH_CONTENT_DIR) + "/../tools/quillhaven-backend/data/quillhaven/levels.json");
    ASSERT_TRUE(in);
    std::ostringstream text;
    text << in.rdbuf();
    const JsonValue answer = Decode(text.str());
    const JsonValue* hits = answer.Find("hits");
    const JsonValue* helpers = answer.Find("helper_objects");
    const JsonValue* order = helpers != nullptr ? helpers->Find("level_order") : nullptr;
    ASSERT_TRUE(hits != nullptr && order != nullptr);
    const ScenarioManager::LevelList served = LevelsInOrder(*hits, *order);

    ASSERT_EQ(served.size(), shipped.size());
    EXPECT_FALSE(shipped.empty());
    for (size_t i = 0; i < shipped.size(); ++i) {
        const GameRequests::Level& a = *shipped[i];
        const GameRequests::Level& b = *served[i];
        EXPECT_EQ(a.objectID, b.objectID) << i;
        EXPECT_EQ(a.SceneName(), b.SceneName()) << i;
        EXPECT_EQ(a.fuelMarker, b.fuelMarker) << a.SceneName();
        EXPECT_EQ(a.fuelManipulator, b.fuelManipulator) << a.SceneName();
        EXPECT_EQ(a.powerManipulator, b.powerManipulator) << a.SceneName();
        EXPECT_EQ(a.frictionOverride, b.frictionOverride) << a.SceneName();
        EXPECT_EQ(a.staticFrictionOverride, b.staticFrictionOverride) << a.SceneName();
    }
}

}  // namespace
