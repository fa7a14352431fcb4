#include "core/startup/Bootstrap.h"

#include <exception>
#include <string>
#include <utility>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "core/audio/AudioManager.h"
#include "core/broadcast/AppDelegateLoudspeaker.h"
#include "core/connection/NetworkSettingsManager.h"
#include "core/debug/Debugger.h"
#include "core/events/CoreEvents.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CrossPromotionAccess.h"
#include "core/haptics/HapticsManager.h"
#include "core/input/TBInputController.h"
#include "core/interface/AudioInterface.h"
#include "core/interface/CoreInputInterface.h"
#include "core/interface/CoreUIInterface.h"
#include "core/interface/SaveDataInterface.h"
#include "core/localisation/TextManager.h"
#include "core/notifications/LocalPushNotification.h"
#include "core/savedata/SaveDataManager.h"
#include "core/stats/UseStatsManager.h"
#include "core/ui/CoreUI.h"
#include "core/utils/DeviceSettingsManager.h"
#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "monetisation/crosspromotion/CrossPromotionInterface.h"
#include "monetisation/crosspromotion/CrossPromotionManager.h"
#include "monetisation/market/MarketInterface.h"
#include "monetisation/market/MarketManager.h"
#include "platform/Lifetime.h"
#include "platform/Log.h"
#include "platform/Permissions.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "server/clientab/ClientABTestSystem.h"
#include "server/player/PlayerHandler.h"
#include "server/server/Server.h"
#include "settings/gamesettings/GameSettingsManager.h"
#include "settings/gdpr/GDPRManager.h"
#include "settings/interface/GDPRInterface.h"
#include "settings/interface/GameSettingsInterface.h"

namespace TBCore {

namespace {

// A service component on a new object of its own that survives scene loads.
template <class T>
platform::Ref<T> CreateServiceObject(const char* name, platform::GameObject* parent) {
    platform::GameObject& object = platform::GameObject::Create(name, parent);
    platform::DontDestroyOnLoad(object);
    return platform::Ref<T>(object.AddComponent<T>());
}

// Every changed bucket into the preferences, then the preferences to storage.
void SaveAndFlush(SaveData::SaveDataManager& store) {
    store.SaveToDisk();
    platform::PlayerPrefs::Save();
}

template <class Service>
void NoteIfHeld(std::vector<std::string>& names, const Service& service, const char* name) {
    if (service) names.emplace_back(name);
}

}  // namespace

void Bootstrap::SetStepObserver(StepObserver observer) { s_stepObserver = std::move(observer); }

Bootstrap* Bootstrap::GetInstance() { return s_instance.Get(); }

std::vector<std::string> Bootstrap::GetCreatedServices() const {
    std::vector<std::string> names;
    NoteIfHeld(names, m_saveDataManager, "TBCore.SaveData.SaveDataManager");
    NoteIfHeld(names, m_useStatsManager, "TBCore.Stats.UseStatsManager");
    NoteIfHeld(names, m_appDelegateLoudspeaker, "TBCore.Utils.AppDelegateLoudspeaker");
    NoteIfHeld(names, m_deviceSettingsManager, "TBCore.Utils.DeviceSettingsManager");
    NoteIfHeld(names, m_localPushNotification, "TBCore.Utils.LocalPushNotification");
    NoteIfHeld(names, m_coreUI, "TBCore.UI.CoreUI");
    NoteIfHeld(names, m_inputController, "TBCore.Input.TBInputController");
    NoteIfHeld(names, m_networkSettingsManager, "TBCore.Network.NetworkSettingsManager");
    NoteIfHeld(names, m_adsManager, "TBAds.Ads.AdsManager");
    NoteIfHeld(names, m_server, "TBServer.Server.Server");
    NoteIfHeld(names, m_playerHandler, "TBServer.Player.PlayerHandler");
    NoteIfHeld(names, m_clientABTestSystem, "TBServer.ClientAB.ClientABTestSystem");
    NoteIfHeld(names, m_gameSettingsManager, "TBGameSettings.GameSettings.GameSettingsManager");
    NoteIfHeld(names, m_analyticsHandler, "TBAnalytics.Analytics.AnalyticsHandler");
    NoteIfHeld(names, m_analyticsManager, "TBAnalytics.Analytics.AnalyticsManager");
    NoteIfHeld(names, m_textManager, "TBLocalisation.Localisation.TextManager");
    NoteIfHeld(names, m_crossPromotionManager, "TBCrossPromotion.CrossPromotion.CrossPromotionManager");
    NoteIfHeld(names, m_crossPromotionDisplay, "TBCrossPromotion.CrossPromotion.CrossPromotionDisplay");
    NoteIfHeld(names, m_gdprManager, "TBGDPR.GDPR.GDPRManager");
    NoteIfHeld(names, m_marketManager, "TBMarket.Market.MarketManager");
    NoteIfHeld(names, m_ratingsManager, "TBRating.Rating.RatingsManager");
    NoteIfHeld(names, m_audioManager, "TBAudio.AudioManager");
    NoteIfHeld(names, m_hapticsManager, "TBHaptics.Haptics.HapticsManager");
    return names;
}

void Bootstrap::HandleRecievedMemoryWarning() { platform::Resources::UnloadUnusedAssets(); }

// ---- engine callbacks ----

void Bootstrap::Awake() {
    if (s_instance) {
        platform::Destroy(GetGameObject());
        return;
    }
    s_instance.Reset(this);
    platform::DontDestroyOnLoad(GetGameObject());
    RunStartUp();
}

void Bootstrap::Start() {
    if (!IsFirstCopy()) return;
    RunStep("TryShowBootCrossPromotion", [this] { TryShowBootCrossPromotion(); });
    RunStep("TryShowBootSubscription", [this] { TryShowBootSubscription(); });
    RunStep("AskAndroidPermissions", [this] { AskAndroidPermissions(); });
}

void Bootstrap::OnApplicationPause(bool pause) {
    if (!IsFirstCopy()) return;
    Tell("AnalyticsManager.AppSuspendHasBegun", m_analyticsManager,
         [pause](auto& hub) { hub.AppSuspendHasBegun(pause); });
    RunStep("CoreEvents.highPriorityOnApplicationPause",
            [pause] { Events::CoreEvents::SendHighPriorityOnApplicationPauseEvent(pause); });
    Tell("UseStatsManager.DoOnApplicationPause", m_useStatsManager,
         [pause](auto& stats) { stats.DoOnApplicationPause(pause); });
    Tell("AnalyticsHandler.DoOnApplicationPause", m_analyticsHandler,
         [pause](auto& hub) { hub.DoOnApplicationPause(pause); });
    Tell("AnalyticsManager.DoOnApplicationPause", m_analyticsManager,
         [pause](auto& hub) { hub.DoOnApplicationPause(pause); });
    if (pause) Tell("SaveDataManager.SaveToDisk", m_saveDataManager, [](auto& store) { SaveAndFlush(store); });
    // The advert manager hears DoOnApplicationPause here, while its
    // component lives, once it exists.
    Tell("GDPRManager.DoOnApplicationPause", m_gdprManager,
         [pause](auto& consent) { consent.DoOnApplicationPause(pause); });
    Tell("Server.DoOnApplicationPause", m_server, [pause](auto& server) { server.DoOnApplicationPause(pause); });
    Tell("LocalPushNotification.DoOnApplicationPause", m_localPushNotification,
         [pause](auto& notifications) { notifications.DoOnApplicationPause(pause); });
    RunStep("CoreEvents.lowPriorityOnApplicationPause",
            [pause] { Events::CoreEvents::SendLowPriorityOnApplicationPauseEvent(pause); });
}

void Bootstrap::OnApplicationQuit() {
    if (!IsFirstCopy()) return;
    Tell("AnalyticsManager.AppSuspendHasBegun", m_analyticsManager, [](auto& hub) { hub.AppSuspendHasBegun(true); });
    RunStep("CoreEvents.highPriorityOnApplicationQuit",
            [] { Events::CoreEvents::SendHighPriorityOnApplicationQuitEvent(); });
    Tell("SaveDataManager.SaveToDisk", m_saveDataManager, [](auto& store) { SaveAndFlush(store); });
    Tell("AnalyticsHandler.DoOnApplicationQuit", m_analyticsHandler, [](auto& hub) { hub.DoOnApplicationQuit(); });
    Tell("AnalyticsManager.DoOnApplicationQuit", m_analyticsManager, [](auto& hub) { hub.DoOnApplicationQuit(); });
    Tell("Server.DoOnApplicationQuit", m_server, [](auto& server) { server.DoOnApplicationQuit(); });
    RunStep("CoreEvents.lowPriorityOnApplicationQuit",
            [] { Events::CoreEvents::SendLowPriorityOnApplicationQuitEvent(); });
}

// ---- step running ----

bool Bootstrap::IsFirstCopy() const { return s_instance.Get() == this; }

void Bootstrap::RunStartUp() {
    RunStep("InitDebugger", [this] { InitDebugger(); });
    RunStep("InitCore", [this] { InitCore(); });
    RunStep("InitServer", [this] { InitServer(); });
    RunStep("InitLocalisation", [this] { InitLocalisation(); });
    RunStep("InitGameSettings", [this] { InitGameSettings(); });
    RunStep("InitLocalPushNotification", [this] { InitLocalPushNotification(); });
    RunStep("InitAnalytics", [this] { InitAnalytics(); });
    RunStep("InitGDPR", [this] { InitGDPR(); });
    RunStep("InitAds", [this] { InitAds(); });
    RunStep("InitCrossPromotion", [this] { InitCrossPromotion(); });
    RunStep("InitMarket", [this] { InitMarket(); });
    RunStep("InitRating", [this] { InitRating(); });
    RunStep("InitAudio", [this] { InitAudio(); });
    RunStep("InitHaptics", [this] { InitHaptics(); });
    RunStep("SetCrossLinks", [this] { SetCrossLinks(); });
    if (m_failedSteps > 0) RunStep("PublishUnpublishedSlots", [this] { PublishUnpublishedSlots(); });
    RunStep("InitSceneExecutionOrder", [this] { InitSceneExecutionOrder(); });
}

void Bootstrap::RunStep(std::string_view name, const std::function<void()>& step) {
    try {
        if (s_stepObserver) s_stepObserver(name);
        step();
    } catch (const std::exception& error) {
        ++m_failedSteps;
        platform::Log::Error(std::string(kTypeName) + ": step " + std::string(name) + " failed: " + error.what());
    } catch (...) {
        ++m_failedSteps;
        platform::Log::Error(std::string(kTypeName) + ": step " + std::string(name) + " failed");
    }
}

template <class Service, class Call>
void Bootstrap::Tell(std::string_view step, const Service& service, Call call) {
    if (service) RunStep(step, [&service, &call] { call(*service); });
}

// ---- the one-time start-up sequence ----

void Bootstrap::InitDebugger() { Debugging::Debugger::Init(); }

void Bootstrap::InitCore() {
    RunStep("InitSaveData", [this] { InitSaveData(); });
    RunStep("InitAppDelegateLoudspeaker", [this] { InitAppDelegateLoudspeaker(); });
    RunStep("InitDeviceSettingsManager", [this] { InitDeviceSettingsManager(); });
    RunStep("InitCoreUI", [this] { InitCoreUI(); });
    RunStep("InitInput", [this] { InitInput(); });
    RunStep("InitNetworkManager", [this] { InitNetworkManager(); });
    RunStep("CreateLocalPushNotification", [this] { CreateLocalPushNotification(); });
    RunStep("PublishCoreAccess", [this] { PublishCoreAccess(); });
}

void Bootstrap::InitSaveData() {
    m_saveDataManager = std::make_shared<SaveData::SaveDataManager>();
    m_saveDataManager->Initialise(m_saveDataInterface.Get());
    m_useStatsManager = std::make_shared<Stats::UseStatsManager>();
    m_useStatsManager->Initialise(*m_saveDataManager);
}

void Bootstrap::InitAppDelegateLoudspeaker() {
    m_appDelegateLoudspeaker =
        CreateServiceObject<Utils::AppDelegateLoudspeaker>(Utils::AppDelegateLoudspeaker::OBJECT_NAME, nullptr);
    m_appDelegateLoudspeaker->SetReadyForMessages();
    m_memoryWarningSubscription =
        Utils::AppDelegateLoudspeaker::ReceivedMemoryWarning.Subscribe([this] { HandleRecievedMemoryWarning(); });
}

void Bootstrap::InitDeviceSettingsManager() {
    m_deviceSettingsManager =
        CreateServiceObject<Utils::DeviceSettingsManager>(Utils::DeviceSettingsManager::OBJECT_NAME, GetStartUpParent());
}

void Bootstrap::InitCoreUI() {
    m_coreUI = std::make_shared<UI::CoreUI>();
    m_coreUI->Initialise(m_coreUIInterface.Get());
}

void Bootstrap::InitInput() {
    if (!m_inputInterface) return;
    m_inputController = CreateServiceObject<Input::TBInputController>(Input::TBInputController::OBJECT_NAME, nullptr);
    m_inputController->Initialise(m_inputInterface.Get());
}

void Bootstrap::InitNetworkManager() {
    m_networkSettingsManager = std::make_shared<Network::NetworkSettingsManager>();
    m_networkSettingsManager->Initialise(m_coreUIInterface.Get());
}

void Bootstrap::CreateLocalPushNotification() {
    m_localPushNotification = std::make_shared<Utils::LocalPushNotification>();
}

void Bootstrap::PublishCoreAccess() {
    Brolvane::InitialiseCoreBrolvane(m_saveDataManager, m_useStatsManager, m_deviceSettingsManager,
                                     m_localPushNotification, m_coreUI, m_networkSettingsManager, m_inputController);
}

void Bootstrap::InitServer() {
    m_clientABTestSystem = std::make_shared<TBServer::ClientAB::ClientABTestSystem>();
    m_clientABTestSystem->Initialise(m_serverInterface.Get());
    m_server = std::make_shared<TBServer::Server::Server>();
    m_server->Initialise(m_serverInterface);
    m_server->TryInitialiseForceABSystem();
    if (!m_server->IsForceABTestMode()) {
        m_playerHandler = std::make_shared<TBServer::Player::PlayerHandler>();
        m_playerHandler->Initialise(m_server, m_deviceSettingsManager, m_clientABTestSystem);
    }
    Brolvane::InitialiseServerBrolvane(m_server, m_clientABTestSystem, m_playerHandler);
}

void Bootstrap::InitLocalisation() {
    m_textManager = std::make_shared<TBLocalisation::Localisation::TextManager>();
    m_textManager->Initialise();
    Brolvane::InitialiseLocalisationBrolvane(m_textManager);
}

void Bootstrap::InitGameSettings() {
    m_gameSettingsManager = std::make_shared<TBGameSettings::GameSettings::GameSettingsManager>();
    m_gameSettingsManager->Initialise(m_gameSettingsInterface.Get());
    Brolvane::InitialiseGameSettingsBrolvane(m_gameSettingsManager);
}

// Cancels every notification an earlier run left scheduled.
void Bootstrap::InitLocalPushNotification() {
    if (m_localPushNotification != nullptr) m_localPushNotification->Initialise();
}

void Bootstrap::InitAnalytics() {
    m_analyticsHandler = std::make_shared<TBAnalytics::Analytics::AnalyticsHandler>();
    m_analyticsManager = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
    m_analyticsHandler->Initialize(GetBackEndPlayerId());
    m_analyticsManager->Initialize(std::nullopt);
    Brolvane::InitialiseAnalyticsBrolvane(m_analyticsHandler, m_analyticsManager);
}

void Bootstrap::InitGDPR() {
    m_gdprManager = std::make_shared<TBGDPR::GDPR::GDPRManager>();
    m_gdprManager->Initialise(m_gdprInterface.Get());
    Brolvane::InitialiseGDPRBrolvane(m_gdprManager);
}

void Bootstrap::InitAds() {
    // The advert manager goes on "AdsManager" under GetStartUpParent() here
    // and is initialised with m_adsInterface.
    Brolvane::InitialiseAdsBrolvane(m_adsManager);
}

void Bootstrap::InitCrossPromotion() {
    m_crossPromotionManager = std::make_shared<TBCrossPromotion::CrossPromotion::CrossPromotionManager>();
    m_crossPromotionManager->Initialise();
    m_crossPromotionDisplay = std::make_shared<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay>();
    m_crossPromotionDisplay->Initialise(m_crossPromotionInterface.Get(), m_crossPromotionManager.get());
    Brolvane::InitialiseCrossPromotionBrolvane(m_crossPromotionManager, m_crossPromotionDisplay);
    // The display is handed to the advert manager here once that exists.
}

void Bootstrap::InitMarket() {
    m_marketManager = std::make_shared<TBMarket::Market::MarketManager>();
    // Published first, so the market's own set-up can reach itself through the facade.
    Brolvane::InitialiseMarketBrolvane(m_marketManager);
    m_marketManager->Initialise(m_marketInterface.Get());
}

void Bootstrap::InitRating() {
    // The rating manager is made here and initialised with m_ratingInterface.
    Brolvane::InitialiseRatingBrolvane(m_ratingsManager);
}

void Bootstrap::InitAudio() {
    m_audioManager = std::make_shared<TBAudio::AudioManager>();
    m_audioManager->Initialise(m_audioInterface.Get());
    Brolvane::InitialiseAudioBrolvane(m_audioManager);
}

void Bootstrap::InitHaptics() {
    m_hapticsManager = CreateServiceObject<TBHaptics::Haptics::HapticsManager>("Haptics", GetStartUpParent());
    m_hapticsManager->Initialise();
    Brolvane::InitialiseHapticsBrolvane(m_hapticsManager);
}

void Bootstrap::SetCrossLinks() {
    // The consent manager goes to the advert manager here once it exists.
    if (m_playerHandler != nullptr) m_playerHandler->SetGDPRManager(m_gdprManager);
    // The advert manager starts loading an interstitial here once it exists.
    if (m_marketManager == nullptr) return;
    if (TBMarket::Market::ProductManager* products = m_marketManager->GetProductManager()) {
        products->SetAnalyticsHandler(m_analyticsHandler);
    }
}

// A step that failed before publishing its slot leaves it empty; this fills
// every empty slot with what start-up holds, so game code never meets one.
// Slots already published keep their access objects.
void Bootstrap::PublishUnpublishedSlots() {
    PublishCoreAccess();
    Brolvane::InitialiseServerBrolvane(m_server, m_clientABTestSystem, m_playerHandler);
    Brolvane::InitialiseLocalisationBrolvane(m_textManager);
    Brolvane::InitialiseGameSettingsBrolvane(m_gameSettingsManager);
    Brolvane::InitialiseAnalyticsBrolvane(m_analyticsHandler, m_analyticsManager);
    Brolvane::InitialiseGDPRBrolvane(m_gdprManager);
    Brolvane::InitialiseAdsBrolvane(m_adsManager);
    Brolvane::InitialiseCrossPromotionBrolvane(m_crossPromotionManager, m_crossPromotionDisplay);
    Brolvane::InitialiseMarketBrolvane(m_marketManager);
    Brolvane::InitialiseRatingBrolvane(m_ratingsManager);
    Brolvane::InitialiseAudioBrolvane(m_audioManager);
    Brolvane::InitialiseHapticsBrolvane(m_hapticsManager);
}

void Bootstrap::InitSceneExecutionOrder() {
    for (size_t index = 0; index < m_sceneExecutionOrder.size(); ++index) {
        platform::GameObject* object = m_sceneExecutionOrder[index].Get();
        if (object == nullptr) {
            platform::Log::Warning(std::string(kTypeName) + ": scene execution order entry " +
                                   std::to_string(index) + " is missing");
            continue;
        }
        RunStep("InitSceneExecutionOrder: " + object->GetName(), [object] { object->SetActive(true); });
    }
}

// ---- first-frame work ----

void Bootstrap::TryShowBootCrossPromotion() {
    if (Brolvane::CrossPromotionAccess* access = Brolvane::CrossPromotion()) {
        access->TryShowCrossPromotionBootInterstitial();
    }
}

void Bootstrap::TryShowBootSubscription() {
    if (m_marketManager != nullptr) m_marketManager->TryShowBootSubscriptionPopUp();
}

void Bootstrap::AskAndroidPermissions() {
    if (platform::PlayerPrefs::GetInt(PERMISSIONS_ASKED_KEY, 0) != 0) return;
    if (HasStoragePermission()) return;
    platform::PlayerPrefs::SetInt(PERMISSIONS_ASKED_KEY, 1);
    RunStep("RequestStoragePermission", [this] { RequestStoragePermission(); });
}

// Without the device settings the permission counts as not held, as their
// default answer has it.
bool Bootstrap::HasStoragePermission() const {
    return m_deviceSettingsManager && m_deviceSettingsManager->GetSettings().HasStoragePermission();
}

// The answer is not awaited: a refusal goes unnoticed, and the preference
// keeps the request from being made again.
void Bootstrap::RequestStoragePermission() {
    if (platform::Permissions::HasUserAuthorizedPermission(STORAGE_PERMISSION)) return;
    platform::Permissions::RequestUserPermission(STORAGE_PERMISSION);
}

// ---- helpers ----

std::optional<std::string> Bootstrap::GetBackEndPlayerId() const {
    if (m_server == nullptr || m_server->GetAuthDetails().authPlayerId.empty()) return std::nullopt;
    return m_server->GetAuthDetails().authPlayerId;
}

platform::GameObject* Bootstrap::GetStartUpParent() const { return GetGameObject().GetParent(); }

}  // namespace TBCore
