#include "game/level/GameManager.h"

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/tamble/Tamble.h"
#include "core/utils/time/TimeUtils.h"
#include "game/context/GameContext.h"
#include "game/context/GameContextHolder.h"
#include "gameplay/events/GameplayEvents.h"
#include "game/level/Level.h"
#include "game/level/ScenarioManager.h"
#include "game/savedata/GameBuckets.h"
#include "game/server/ServerLevelData.h"
#include "game/train/Train.h"
#include "game/upgrades/ProjectUpgradeManager.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/cosmetics/UnlockManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/objects/SceneManager.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "settings/gamesettings/GroupOrDefaults.h"

namespace {

using TBGameSettings::GameSettings::GameSettings;
using TBGameSettings::GameSettings::GameSettingsEvents;

constexpr const char* LOG_PREFIX = "GameManager: ";

}  // namespace

// ---- creation ----

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::Awake() {
    MonoSingleton::Awake();
    if (IsDestroyed()) return;
    CreateOnce();
}

void GameManager::CreateOnce() {
    if (m_created) return;
    m_created = true;

    m_data = std::make_unique<ServerLevelData>();
    m_levelNum = platform::PlayerPrefs::GetInt(LEVEL_KEY, 0);

    m_onTrainSwapped = GameplayEvents::TrainSwapped.Subscribe([this] { GameplayEvents_TrainSwapped(); });
    m_onGameComplete = GameplayEvents::GameComplete.Subscribe(
        [this](LevelCompleteStatus status) { GameplayEvent_RestartedGame(status); });
    m_onUpgradeUpgraded = TBGameplay::UpgradeManager::UpgradeUpgraded.Subscribe(
        [this](const std::string& upgradeType) { GameplayEvent_UpgradePurchased(upgradeType); });
    m_onGameStarted = GameplayEvents::GameStarted.Subscribe([this] { LevelStarted(); });
    m_onSettingsUpdated =
        GameSettingsEvents::GameSettingsUpdated.Subscribe([this] { GameplayEvent_GameSettingsUpdated(); });
    m_onCosmeticEquipped = TBGameplay::UnlockManager::CosmeticEquipped.Subscribe(
        [this](const std::string& clientID) { UnlockManager_CosmeticEquipped(clientID); });

    // Level scenes load additively; each gets this scene's context before
    // its components start.
    platform::Ref<GameManager> self(*this);
    m_sceneLoadedHandler =
        platform::SceneManager::AddSceneLoadedHandler([self](platform::Scene& scene, platform::LoadSceneMode mode) {
            if (GameManager* game = self.Get()) game->HandContextToLevelScene(scene, mode);
        });

    Context().GetScreens().SetRootCanvas(m_canvas.Get());
    if (ScenarioManager* scenarios = ScenarioManager::Instance(); scenarios != nullptr && m_loadScenarios) {
        scenarios->LoadScenario(m_levelNum);
    }
}

std::shared_ptr<GameContext> GameManager::SharedContext() const { return GameContextHolder::Find(GetGameObject()); }

const GameContext& GameManager::Context() const { return GameContext::Of(*this); }

void GameManager::HandContextToLevelScene(platform::Scene& scene, platform::LoadSceneMode mode) {
    if (mode != platform::LoadSceneMode::Additive) return;
    std::shared_ptr<GameContext> context = SharedContext();
    if (context == nullptr) return;
    for (platform::GameObject* root : scene.GetRootGameObjects()) GameContextHolder::Hand(*root, context);
}

void GameManager::Start() { Context().GetScreens().PushStartScreen(); }

void GameManager::OnDestroy() {
    if (m_sceneLoadedHandler != -1) platform::SceneManager::RemoveSceneLoadedHandler(m_sceneLoadedHandler);
    m_sceneLoadedHandler = -1;
    m_onTrainSwapped.Unsubscribe();
    m_onGameComplete.Unsubscribe();
    m_onUpgradeUpgraded.Unsubscribe();
    m_onGameStarted.Unsubscribe();
    m_onSettingsUpdated.Unsubscribe();
    m_onCosmeticEquipped.Unsubscribe();
}

// ---- level flow ----

void GameManager::RegisterLevel(Velmora::Level* level) {
    m_level.Reset(level);
    SpawnTrain(true);
}

void GameManager::SpawnTrain(bool resetCamera) {
    m_havePassengers = Tamble::GetSettingsGroup(&GameSettings::gameplaySettings)->havePassengers;
    const GameContext& context = Context();
    context.GetPassengers().GetNumPassengers();

    Velmora::Level* level = m_level.Get();
    if (level == nullptr) {
        platform::Log::Error(std::string(LOG_PREFIX) + "no level registered for a train");
        return;
    }
    platform::GameObject* object = platform::Instantiate(m_trainTemplate);
    Train* train = object != nullptr ? object->GetComponentInChildren<Train>(true) : nullptr;
    if (train == nullptr) {
        platform::Log::Error(std::string(LOG_PREFIX) + "the train template " + m_trainTemplate + " has no Train");
        if (object != nullptr) platform::Destroy(*object);
        return;
    }
    // The train reads this scene's context from its own root.
    if (std::shared_ptr<GameContext> shared = SharedContext()) GameContextHolder::Hand(*object, std::move(shared));
    m_train.Reset(train);
    train->SetSpline(level->TrackSpline());
    train->SetMaxFuel(ProjectUpgradeManager::GetFuelCapacity());
    train->SetPower(ProjectUpgradeManager::GetPowerLevel());
    train->Setup();

    context.GetCamera().InitFollowCarriage(*train, resetCamera);
    context.GetPassengers().ClearAllPassengers();
    if (m_havePassengers) context.GetPassengers().SpawnPassengers(*train);
}

void GameManager::LevelStarted() {
    m_stageDuration = 0;
    m_stageStartTime = TBCore::Utils::TimeUtils::GetEpochTimeMills();
}

int64_t GameManager::GetLevelTime() {
    const int64_t now = TBCore::Utils::TimeUtils::GetEpochTimeMills();
    m_stageDuration += now - m_stageStartTime;
    m_stageStartTime = now;
    return m_stageDuration;
}

int GameManager::CurrentLevelNum() {
    m_levelNum = platform::PlayerPrefs::GetInt(LEVEL_KEY, 0);
    return m_levelNum;
}

void GameManager::AdvanceToNextLevel() {
    m_levelNum = platform::PlayerPrefs::GetInt(LEVEL_KEY, 0) + 1;
    GiveAwayTrain();
    platform::PlayerPrefs::SetInt(LEVEL_KEY, m_levelNum);
    // Written through at once: a won level stays won if the app ends
    // before the results.
    platform::PlayerPrefs::Save();
}

void GameManager::GiveAwayTrain() {
    const auto group = Tamble::GetSettingsGroup(&GameSettings::gameplaySettings);
    const auto& gameplay = *group;
    const int every = UnlockEveryLevel();
    if (!gameplay.giveAwayTrainsEveryXEnabled || every < 1 || m_levelNum % every != 0) return;
    const auto& cosmetic = gameplay.cosmeticSettings;
    if (cosmetic == nullptr || !cosmetic->cosmeticOrder || cosmetic->cosmeticOrder->empty()) return;
    auto* cosmetics = TBGameplay::CosmeticManager::Instance();
    if (cosmetics == nullptr) return;
    const auto& order = *cosmetic->cosmeticOrder;
    const int n = static_cast<int>(order.size());
    for (int i = cosmetics->NumberOfUnlocks(); i < 2 * n; ++i) {
        const auto& entry = order[static_cast<size_t>(i % n)];
        if (entry == nullptr || !entry->clientID) continue;
        if (cosmetics->HasUnlockedCosmetic(*entry->clientID)) continue;
        Tamble::SetBool(BucketGameplay::NEW_TRAIN, true);
        cosmetics->UnlockItemWithClientID(*entry->clientID, true);
        return;
    }
}

int GameManager::UnlockEveryLevel() {
    const auto gameplay = Tamble::GetSettingsGroup(&GameSettings::gameplaySettings);
    const int every = TBGameSettings::GameSettings::GroupOrDefaults(gameplay->cosmeticSettings)->unlockEveryLevel;
    if (every < 1) platform::Log::Warning(std::string(LOG_PREFIX) + "unlockEveryLevel below 1: no train given");
    return every;
}

void GameManager::ShowLevelCompleteScreen(LevelCompleteStatus completeStatus) {
    GameplayEvents::SendLevelCompleteEvent();
    m_completeStatus = completeStatus;
    const int level = CurrentLevelNum();
    if (completeStatus == LevelCompleteStatus::LEVEL_FAIL) {
        ProgressCallback(ScreenFlow::ProgressResult::PopupNotShown);
        return;
    }
    platform::Ref<GameManager> self(*this);
    Context().GetScreens().TryDoUnlockFlow(level, [self](ScreenFlow::ProgressResult result) {
        if (GameManager* game = self.Get()) game->ProgressCallback(result);
    });
}

void GameManager::ProgressCallback(ScreenFlow::ProgressResult result) {
    m_wasProgressPrizeOfferedOrWon = result == ScreenFlow::ProgressResult::AdRewardShown ||
                                     result == ScreenFlow::ProgressResult::RewardRejected;
    const LevelCompleteStatus status = m_completeStatus;
    // The results follow the interstitial even if this manager is gone by then.
    std::shared_ptr<GameContext> context = SharedContext();
    Context().GetScreens().TryShowInterstitial(ScreenFlow::BEFORE_RESULTS, [context, status] {
        (context != nullptr ? *context : GameContext::Defaults()).GetScreens().ShowLevelCompleteScreen(status);
    });
}

void GameManager::ShowStartScreen() {
    GameplayEvents::SendRestartGameEvent();
    Context().GetScreens().ReplaceWithStartScreen();
}

// ---- handlers ----

void GameManager::GameplayEvents_TrainSwapped() { ReplaceWaitingTrain(); }

void GameManager::UnlockManager_CosmeticEquipped(const std::string& clientID) {
    (void)clientID;
    ReplaceWaitingTrain();
}

void GameManager::GameplayEvent_GameSettingsUpdated() { ReplaceWaitingTrain(); }

void GameManager::ReplaceWaitingTrain() {
    Train* train = m_train.Get();
    if (train == nullptr || train->GetTrainState() != Train::TrainState::WAITING_AT_START) return;
    DestroyTrain();
    SpawnTrain(false);
}

void GameManager::GameplayEvent_UpgradePurchased(const std::string& upgradeType) {
    if (!m_train) return;
    const bool fuel = upgradeType == ProjectUpgrades::FUEL;
    const bool offline = upgradeType == ProjectUpgrades::OFFLINE_EARNINGS;
    // These set the carriage count: the fuel capacity without passengers,
    // the passenger count with them.
    if ((fuel && !m_havePassengers) || (offline && m_havePassengers)) {
        DestroyTrain();
        SpawnTrain(false);
    }
    Train* train = m_train.Get();
    if (train == nullptr) return;
    if (upgradeType == ProjectUpgrades::POWER) train->SetPower(ProjectUpgradeManager::GetPowerLevel());
    if (fuel) train->SetMaxFuel(ProjectUpgradeManager::GetFuelCapacity());
}

void GameManager::GameplayEvent_RestartedGame(LevelCompleteStatus status) {
    DestroyTrain();
    if (ScenarioManager* scenarios = ScenarioManager::Instance(); scenarios != nullptr && m_loadScenarios) {
        scenarios->LoadScenario(m_levelNum);
    }
    if (status == LevelCompleteStatus::LEVEL_COMPLETE) Tamble::ShowRateUs();
}

void GameManager::DestroyTrain() {
    Train* train = m_train.Get();
    if (train == nullptr) return;
    platform::Destroy(train->GetGameObject());
    m_train.Reset(nullptr);
}

// ---- queries ----

Train* GameManager::GetTrain() const { return m_train.Get(); }
Velmora::Level* GameManager::GetLevel() const { return m_level.Get(); }

float GameManager::FuelTankLevel() const {
    const Train* train = m_train.Get();
    if (train == nullptr || train->GetMaxFuel() == 0.0f) return 0.0f;
    return train->GetFuel() / train->GetMaxFuel();
}

bool GameManager::TrainIsOutOfFuel() const { return m_train && m_train->GetFuel() == 0.0f; }
bool GameManager::TrainHasLowFuel() const { return m_train && m_train->HasLowFuel(); }
float GameManager::TrainDegreeOfDanger() const { return m_train ? m_train->DegreeOfDanger() : 0.0f; }
bool GameManager::TrainHasFallenOff() const { return m_train && m_train->HasFallenOff(); }
float GameManager::TrainCentripetalAcceleration() const {
    return m_train ? m_train->CentripetalAcceleration() : 0.0f;
}
float GameManager::DistanceTrainHasTravelled() const { return m_train ? m_train->DistanceTravelled() : 0.0f; }
bool GameManager::TrainIsDriving() const { return m_train && m_train->IsMoving(); }
float GameManager::TrainCurvature() const { return m_train ? m_train->TrackCurvature() : 0.0f; }
float GameManager::CameraAngleRangeOverride() const {
    return m_level ? m_level->CameraAngleRangeOverride() : 0.0f;
}
float GameManager::CameraRestAngle() const { return m_level ? m_level->CameraRestAngle() : 0.0f; }

void GameManager::ToggleTrainSteam() {
    if (Train* train = m_train.Get()) train->ToggleSteam();
}

// ---- offline-earnings reminder ----

void GameManager::OnApplicationPause(bool paused) {
    if (paused) TrySendOfflineEarningsPushNotification();
}

void GameManager::TrySendOfflineEarningsPushNotification() {
    const auto settings = Tamble::GetGameSettings();
    if (settings == nullptr || settings->gameplaySettings == nullptr || settings->upgrades == nullptr ||
        settings->upgrades->offlineUpgradeSettings == nullptr || settings->projectPushNotificationSettings == nullptr ||
        settings->projectPushNotificationSettings->maxOfflineEarnings == nullptr) {
        return;
    }
    const auto* upgrades = TBGameplay::UpgradeManager::Instance();
    if (upgrades == nullptr) return;
    const int64_t timeAway = settings->upgrades->offlineUpgradeSettings->maxTimeAway;
    const auto minutes = static_cast<int64_t>(static_cast<float>(timeAway / 1000) / MINUTE);
    float value = 0.0f;
    try {
        value = upgrades->GetValue(ProjectUpgrades::OFFLINE_EARNINGS, -1);
    } catch (const std::out_of_range& error) {
        platform::Log::Error(std::string(LOG_PREFIX) + "no offline-earnings reminder: " + error.what());
        return;
    }
    // Halves go to the even neighbour, as the default rounding mode does.
    const auto perMinute = static_cast<int64_t>(std::nearbyint(value));
    const auto& info = *settings->projectPushNotificationSettings->maxOfflineEarnings;
    const std::string text =
        Tamble::GetLocalisedText(info.message.value_or(std::string()), {TBCore::Utils::JsonValue(minutes * perMinute)});
    SetPush(info, timeAway, text, std::nullopt);
}

void GameManager::SetPush(const TBGameSettings::GameSettings::PushNotificationInfo& info, int64_t timeOverride,
                          std::optional<std::string> messageOverride, std::optional<std::string> titleOverride) {
    const int64_t delay = timeOverride == -1 ? info.timeInMilliSeconds : timeOverride;
    const std::string message =
        messageOverride ? *messageOverride : Tamble::GetLocalisedText(info.message.value_or(std::string()));
    const std::string title =
        titleOverride ? *titleOverride : Tamble::GetLocalisedText(info.title.value_or(std::string()));
    if (auto* core = TBCore::Brolvane::Core()) core->CreateLocalPushNotification(delay, title, message, "");
}
