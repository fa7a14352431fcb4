// The game scene's centre: the level index (the plain preference "LevelNum"),
// the level list fetch, the level scene, the player's train, the level
// timer and the level-end flow (progress reward, interstitial, results).
// Advances the index the moment a level is won, and gives a train away every
// few levels. Between levels it replaces the waiting train when an upgrade,
// a cosmetic or the settings change it; on pause it schedules the
// offline-earnings reminder. It is the game context's level in play: the
// HUD, the screens, the camera and analytics read the train through it. It
// reaches the screens, passengers and camera through the context and hands
// that context to each train it makes and each level scene it loads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/events/Subscription.h"
#include "core/utils/behaviours/MonoSingleton.h"
#include "game/context/LevelPlay.h"
#include "game/context/ScreenFlow.h"
#include "gameplay/events/LevelCompleteStatus.h"
#include "platform/objects/Ref.h"

namespace platform {
class Canvas;
class Component;
class GameObject;
}  // namespace platform
namespace TBGameSettings::GameSettings {
class PushNotificationInfo;
}
namespace Velmora {
class Level;
}
namespace platform {
class Scene;
enum class LoadSceneMode;
}  // namespace platform
class GameContext;
class ServerLevelData;
class Train;

class GameManager : public TBCore::Utils::MonoSingleton<GameManager>, public LevelPlay {
public:
    static constexpr const char* kTypeName = "GameManager";
    static constexpr float MINUTE = 60.0f;
    static constexpr const char* LEVEL_KEY = "LevelNum";

    // Set in the game scene. The camera is the follow camera's object; the
    // train template is a resource path whose tree holds a Train.
    platform::Ref<platform::Canvas> m_canvas;
    platform::Ref<platform::GameObject> m_camera;
    std::string m_trainTemplate;
    platform::Ref<platform::GameObject> m_unitHUDParent;
    bool m_loadScenarios = true;

    GameManager();
    ~GameManager() override;

    void Init() override {}

    // Level flow.
    void RegisterLevel(Velmora::Level* level) override;
    void SpawnTrain(bool resetCamera);
    void LevelStarted();
    // The whole time since LevelStarted, in ms, at every reading.
    int64_t GetLevelTime() override;
    int CurrentLevelNum();
    void AdvanceToNextLevel();
    void ShowLevelCompleteScreen(LevelCompleteStatus completeStatus);
    void ProgressCallback(ScreenFlow::ProgressResult result);
    bool WasProgressPrizeOfferedOrWon() const override { return m_wasProgressPrizeOfferedOrWon; }
    bool ShouldLoadScenarios() const { return m_loadScenarios; }
    bool ThereArePassengers() const { return m_havePassengers; }
    ServerLevelData* ServerData() const { return m_data.get(); }
    LevelCompleteStatus GetCompleteStatus() const { return m_completeStatus; }

    // Train and level queries; all but FuelTankLevel answer false or 0
    // without a train.
    Train* GetTrain() const override;
    Velmora::Level* GetLevel() const;
    float FuelTankLevel() const override;
    bool TrainIsOutOfFuel() const override;
    bool TrainHasLowFuel() const override;
    float TrainDegreeOfDanger() const override;
    bool TrainHasFallenOff() const override;
    float TrainCentripetalAcceleration() const override;
    float DistanceTrainHasTravelled() const override;
    bool TrainIsDriving() const override;
    float TrainCurvature() const override;
    float CameraAngleRangeOverride() const override;
    float CameraRestAngle() const override;
    platform::GameObject* Camera() const { return m_camera.Get(); }
    platform::GameObject* UnitHUDParent() const { return m_unitHUDParent.Get(); }

    void ToggleTrainSteam();
    void ShowStartScreen();
    void TrySendOfflineEarningsPushNotification();
    void SetPush(const TBGameSettings::GameSettings::PushNotificationInfo& info, int64_t timeOverride,
                 std::optional<std::string> messageOverride, std::optional<std::string> titleOverride);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void CreateOnce();
    void GameplayEvents_TrainSwapped();
    void UnlockManager_CosmeticEquipped(const std::string& clientID);
    void GameplayEvent_GameSettingsUpdated();
    void GameplayEvent_UpgradePurchased(const std::string& upgradeType);
    void GameplayEvent_RestartedGame(LevelCompleteStatus status);
    void ReplaceWaitingTrain();
    void DestroyTrain();
    void GiveAwayTrain();
    static int UnlockEveryLevel();

    int64_t m_stageDuration = 0;
    int64_t m_stageStartTime = 0;
    platform::Ref<Train> m_train;
    platform::Ref<Velmora::Level> m_level;
    int m_levelNum = 0;
    bool m_havePassengers = false;
    LevelCompleteStatus m_completeStatus = LevelCompleteStatus::LEVEL_FAIL;
    bool m_wasProgressPrizeOfferedOrWon = false;
    std::unique_ptr<ServerLevelData> m_data;
    bool m_created = false;

    // The context of the game scene this manager sits in; null outside one.
    std::shared_ptr<GameContext> SharedContext() const;
    const GameContext& Context() const;
    void HandContextToLevelScene(platform::Scene& scene, platform::LoadSceneMode mode);

    int m_sceneLoadedHandler = -1;

    TBCore::Events::Subscription m_onTrainSwapped;
    TBCore::Events::Subscription m_onGameComplete;
    TBCore::Events::Subscription m_onUpgradeUpgraded;
    TBCore::Events::Subscription m_onGameStarted;
    TBCore::Events::Subscription m_onSettingsUpdated;
    TBCore::Events::Subscription m_onCosmeticEquipped;
};
