// A small game for the level flow: the toolkit's world (prefs, save store),
// a settings document with train, upgrade and gameplay groups, the test
// locomotive and carriage templates, a train template, level scenes made of
// a straight track with its Track and Velmora::Level, and a game context
// whose screens record what the level flow asks of them, with the time of
// each, and whose level and level in play are the game manager's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/level/GameManager.h"
#include "game/level/GameTrainLevel.h"
#include "game/level/Level.h"
#include "game/context/GameContextHolder.h"
#include "game/level/ScenarioManager.h"
#include "game/server/Level.h"
#include "game/upgrades/UpgradeManagerData.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/objects/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/objects/SceneManager.h"
#include "platform/frame/Time.h"
#include "tests/game/TrainWorld.h"
#include "tests/gameplay/ToolkitWorld.h"

namespace flowtest {

using GameSettingsDocument = TBGameSettings::GameSettings::GameSettings;
using platform::GameObject;

// The key under which RegisterTrainTemplate stores the train and StartGame asks for it by default;
// a test can pass another key to StartGame.
constexpr const char* TRAIN_TEMPLATE = "Test/Flow/Train";
constexpr float TRACK_LENGTH = 400.0f;
constexpr float POWER = 20.0f;
constexpr float FUEL = 100.0f;

// Notes each request of the level flow in call order. The two screen requests are only recorded,
// so no real screen opens, while the unlock flow and the interstitial are also passed to
// ScreenFlow, which receives the callback.
class RecordingServices : public ScreenFlow {
public:
    struct Results {
        LevelCompleteStatus status;
        float time;
    };

    std::vector<Results> results;
    std::vector<int> unlockFlowLevels;
    std::vector<std::string> interstitials;
    int startScreens = 0;

    void PushStartScreen() override { ++startScreens; }
    void ShowLevelCompleteScreen(LevelCompleteStatus status) override {
        // Stores the engine's time with the status, so a test can check how long after the end of
        // the level the results were requested.
        results.push_back({status, platform::Time::time()});
    }
    void TryDoUnlockFlow(int levelNum, ProgressCallback callback) override {
        unlockFlowLevels.push_back(levelNum);
        // The base call must stay: the callback is moved into it, and recording alone would drop
        // it and stall whatever waits for it.
        ScreenFlow::TryDoUnlockFlow(levelNum, std::move(callback));
    }
    void TryShowInterstitial(const std::string& location, std::function<void()> finished) override {
        interstitials.push_back(location);
        ScreenFlow::TryShowInterstitial(location, std::move(finished));
    }
};

// Builds one upgrade with a starting cost of 10 and a step of 5 in value. The upgrades made here
// share one name and differ only in their initial value.
inline std::shared_ptr<GameSettingsDocument::UpgradeSettings> UpgradeTrack(float initialValue) {
    auto upgrade = std::make_shared<GameSettingsDocument::UpgradeSettings>();
    upgrade->upgradeName = "Upgrades.Power";
    upgrade->cost = std::make_shared<GameSettingsDocument::UpgradeSettings::Cost>();
    upgrade->cost->initialValue = 10;
    upgrade->value = std::make_shared<GameSettingsDocument::UpgradeSettings::Value>();
    upgrade->value->initialValue = initialValue;
    upgrade->value->increaseValue = 5.0f;
    return upgrade;
}

// Builds a fresh document on each call, so a test may change its own copy freely. The fuel
// argument lets a test start with a small tank and run out early.
inline std::shared_ptr<GameSettingsDocument> Document(float fuel = FUEL) {
    auto document = std::make_shared<GameSettingsDocument>();
    document->trainSettings = traintest::DefaultTrainSettings();
    document->gameplaySettings = std::make_shared<GameSettingsDocument::GameplaySettings>();
    document->gameplaySettings->repeatLastXLevels = 2;
    document->gameplaySettings->cosmeticSettings = std::make_shared<GameSettingsDocument::CosmeticSettings>();
    document->upgrades = std::make_shared<GameSettingsDocument::Upgrades>();
    document->upgrades->powerSettings = UpgradeTrack(POWER);
    document->upgrades->fuelSettings = UpgradeTrack(fuel);
    document->upgrades->offlineUpgradeSettings = UpgradeTrack(2.5f);
    return document;
}

// A straight level scene: start at 40, finish 60 before the end, station 30 before it.
inline void RegisterLevelScene(const std::string& name) {
    // Only stores the builder; the objects are made when the scene is loaded. The builder captures
    // nothing, so each registered name gives an identical track.
    platform::SceneManager::RegisterScene(name, [](platform::Scene&) {
        auto& root = GameObject::Create("Level");
        auto& spline = root.AddComponent<platform::Spline>();
        spline.SetControlPoints(traintest::TrackShape::Straight(TRACK_LENGTH).points);
        auto& track = root.AddComponent<::Track>();
        // Track and Velmora::Level point to the same spline on the same object, so the train and
        // the level agree on every distance.
        track.m_trackSpline.Reset(&spline);
        // Counted back from the end of the track. With a length of 400 the finish lies at 340 and
        // the station at 370, so the train passes the finish first.
        track.m_endPosition = 60.0f;
        track.m_stationPosition = 30.0f;
        auto& level = root.AddComponent<Velmora::Level>();
        level.m_trackSpline.Reset(&spline);
        level.m_cameraRestAngle = 12.0f;
    });
}

inline void RegisterTrainTemplate() {
    platform::Resources::RegisterTemplate(TRAIN_TEMPLATE, [](GameObject* parent) -> GameObject& {
        auto& object = GameObject::Create("Train", parent);
        auto& train = object.AddComponent<Train>();
        // Uses the train world's own start position, so distances from its tests hold here too.
        train.Position = traintest::TrainWorld::START_POSITION;
        train.m_carriageTemplate = traintest::CARRIAGE;
        train.m_unitHUDTemplate = traintest::GAUGE;
        // A flat curve: it gives 1000 for each power from 0 to 1000, so the value does not change
        // as power rises.
        train.m_powerToMaxWarning = platform::AnimationCurve::Constant(0.0f, 1000.0f, 1000.0f);
        return object;
    });
}

// Describes one level whose factors of 1 are neutral defaults; a test passes others to vary fuel
// or power for that level alone. A scene called A gets the clientId A and the objectID id_A.
inline std::shared_ptr<GameRequests::Level> MakeLevel(const std::string& scene, float fuelFactor = 1.0f,
                                                      float powerFactor = 1.0f) {
    auto level = std::make_shared<GameRequests::Level>();
    level->objectID = "id_" + scene;
    level->clientId = scene;
    level->fuelManipulator = fuelFactor;
    level->powerManipulator = powerFactor;
    return level;
}

// Holds the whole level flow for one test. The constructor prepares settings, templates and
// services; UseLevels then chooses the levels, and StartGame brings up the game root. GameTrain
// may be called only after StartGame, because the game pointer is null until then.
class LevelFlowWorld {
public:
    explicit LevelFlowWorld(std::shared_ptr<GameSettingsDocument> document = Document()) {
        traintest::UseSettings(std::move(document));
        traintest::RegisterTemplates();
        RegisterTrainTemplate();
        auto services = std::make_unique<RecordingServices>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
        // context owns the services from then on.
        m_services = services.get();
        m_context->Provide(std::move(services));
        auto* cosmetics = TBGameplay::CosmeticManager::Instance();
        auto cosmetic = traintest::TestCosmetic();
        // One cosmetic is both the full list and the default, so the choice of cosmetic cannot
        // vary between tests.
        cosmetics->m_cosmetics = {cosmetic};
        cosmetics->m_defaultCosmetic = cosmetic;
    }

    // The levels the scenario manager plays, each scene registered.
    void UseLevels(const std::vector<std::shared_ptr<GameRequests::Level>>& levels) {
        // Registers every scene before the list is handed over, so no level can be played whose
        // scene is unknown.
        for (const auto& level : levels) RegisterLevelScene(level->SceneName());
        ScenarioManager::Instance()->SetLevels(std::make_shared<ScenarioManager::LevelList>(levels));
    }

    // The game root as the first scene holds it, carrying the context,
    // brought up as start-up does.
    GameManager& StartGame(const std::string& trainTemplate = TRAIN_TEMPLATE) {
        auto& root = GameObject::Create("Game");
        // The root stays inactive while it is assembled. Activating it earlier would let
        // components start before the template is set and the context handed over.
        root.SetActive(false);
        root.AddComponent<UpgradeManagerData>();
        auto& game = root.AddComponent<GameManager>();
        game.m_trainTemplate = trainTemplate;
        // GameTrainLevel keeps hold of the manager it is given, so it can be made only once the
        // component exists.
        m_context->Provide(std::make_unique<GameTrainLevel>(game));
        // The same manager fills two roles in the context, the level and the level in play.
        m_context->Provide(game, game);
        GameContextHolder::Hand(root, m_context);
        m_game = &game;
        root.SetActive(true);
        // One frame lets the newly activated components start before the caller uses the game.
        engine().Step();
        return game;
    }

    Train* GameTrain() { return m_game->GetTrain(); }
    RecordingServices& Services() { return *m_services; }
    // For objects the test makes outside the game root, such as a canvas.
    const std::shared_ptr<GameContext>& Context() const { return m_context; }
    testsupport::TestEngine& engine() { return m_toolkit.Engine(); }

    // Presses the pointer and leaves it down; nothing here lifts it, so the hold lasts until the
    // test releases it.
    void Hold() { platform::Input::SimulatePointerDown(0, {500.0f, 500.0f}); }

private:
    // Declared first, so it is built before the context and destroyed after this world has let go
    // of it.
    toolkittest::ToolkitWorld m_toolkit;
    std::shared_ptr<GameContext> m_context = std::make_shared<GameContext>();
    RecordingServices* m_services = nullptr;
    GameManager* m_game = nullptr;
};

}  // namespace flowtest
