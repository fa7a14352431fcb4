#include "core/startup/Bootstrap.h"

#include <algorithm>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "core/audio/AudioManager.h"
#include "core/broadcast/AppDelegateLoudspeaker.h"
#include "core/connection/NetworkSettingsManager.h"
#include "core/debug/Debugger.h"
#include "core/events/CoreEvents.h"
#include "core/facade/Brolvane.h"
#include "core/facade/AdsAccess.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/CrossPromotionAccess.h"
#include "core/facade/GDPRAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/facade/HapticsAccess.h"
#include "core/facade/LocalisationAccess.h"
#include "core/facade/MarketAccess.h"
#include "core/facade/RatingAccess.h"
#include "core/facade/ServerAccess.h"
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

using StartUp::FacadeSlot;
using StartUp::RelayCall;
using StartUp::ServiceRow;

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

// Where the run of rows that starts at `first` and shares its `key` ends.
size_t EndOfRun(std::span<const ServiceRow> rows, size_t first, const char* ServiceRow::*key) {
    size_t end = first + 1;
    while (end < rows.size() && StartUp::SameName(rows[end].*key, rows[first].*key)) ++end;
    return end;
}

// The facade slots the rows are published in, each once, in row order.
std::vector<FacadeSlot> SlotsOf(std::span<const ServiceRow> rows) {
    std::vector<FacadeSlot> slots;
    for (const ServiceRow& row : rows) {
        if (row.slot.name == nullptr) continue;
        const auto published = [&row](const FacadeSlot& slot) { return StartUp::SameName(slot.name, row.slot.name); };
        if (std::ranges::none_of(slots, published)) slots.push_back(row.slot);
    }
    return slots;
}

// A row without a way to make its service leaves it empty: not made yet.
void Make(Bootstrap& boot, const ServiceRow& row) {
    if (row.make != nullptr) row.make(boot);
}

// The class name without its namespaces, then the call: "Server.DoOnApplicationQuit".
std::string RelayStepName(const ServiceRow& row, const RelayCall& call) {
    const std::string_view typeName = row.typeName;
    return std::string(typeName.substr(typeName.rfind('.') + 1)) + "." + call.name;
}

}  // namespace

// ---- the services ----

std::span<const ServiceRow> Bootstrap::ServiceRows() {
    using StartUp::Row;
    using TBAnalytics::Analytics::AnalyticsHandler;
    using TBAnalytics::Analytics::AnalyticsManager;
    using TBServer::Server::Server;

    static constexpr FacadeSlot kCoreAccess{"CoreAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::CoreAccess>(boot.m_saveDataManager, boot.m_useStatsManager,
                                                boot.m_deviceSettingsManager, boot.m_localPushNotification,
                                                boot.m_coreUI, boot.m_inputController, boot.m_networkSettingsManager);
    }};
    static constexpr FacadeSlot kServerAccess{"ServerAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::ServerAccess>(boot.m_server, boot.m_clientABTestSystem, boot.m_playerHandler);
    }};
    static constexpr FacadeSlot kLocalisationAccess{"LocalisationAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::LocalisationAccess>(boot.m_textManager);
    }};
    static constexpr FacadeSlot kGameSettingsAccess{"GameSettingsAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::GameSettingsAccess>(boot.m_gameSettingsManager);
    }};
    static constexpr FacadeSlot kAnalyticsAccess{"AnalyticsAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::AnalyticsAccess>(boot.m_analyticsHandler, boot.m_analyticsManager);
    }};
    static constexpr FacadeSlot kGDPRAccess{"GDPRAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::GDPRAccess>(boot.m_gdprManager);
    }};
    static constexpr FacadeSlot kAdsAccess{"AdsAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::AdsAccess>(boot.m_adsManager);
    }};
    static constexpr FacadeSlot kCrossPromotionAccess{"CrossPromotionAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::CrossPromotionAccess>(boot.m_crossPromotionManager, boot.m_crossPromotionDisplay);
    }};
    static constexpr FacadeSlot kMarketAccess{"MarketAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::MarketAccess>(boot.m_marketManager);
    }};
    static constexpr FacadeSlot kRatingAccess{"RatingAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::RatingAccess>(boot.m_ratingsManager);
    }};
    static constexpr FacadeSlot kAudioAccess{"AudioAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::AudioAccess>(boot.m_audioManager);
    }};
    static constexpr FacadeSlot kHapticsAccess{"HapticsAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::HapticsAccess>(boot.m_hapticsManager);
    }};

    // In the order start-up makes them; Listed gives the order it holds them.
    static constexpr ServiceRow kRows[] = {
        Row<&Bootstrap::m_saveDataManager>()
            .MadeIn("InitCore", "InitSaveData",
                    [](Bootstrap& boot) {
                        boot.m_saveDataManager = std::make_shared<SaveData::SaveDataManager>();
                        boot.m_saveDataManager->Initialise(boot.m_saveDataInterface.Get());
                    })
            .PublishedIn(kCoreAccess)
            .Listed(1)
            .OnGoingAway<&SaveAndFlush>(4, "SaveToDisk")
            .OnQuit<&SaveAndFlush>(1, "SaveToDisk"),
        // Made with the save store, so the boot is always counted in it.
        Row<&Bootstrap::m_useStatsManager>()
            .MadeIn("InitCore", "InitSaveData",
                    [](Bootstrap& boot) {
                        boot.m_useStatsManager = std::make_shared<Stats::UseStatsManager>();
                        boot.m_useStatsManager->Initialise(*boot.m_saveDataManager);
                    })
            .PublishedIn(kCoreAccess)
            .Listed(2)
            .OnPause<&Stats::UseStatsManager::DoOnApplicationPause>(1),
        Row<&Bootstrap::m_appDelegateLoudspeaker>()
            .MadeIn("InitCore", "InitAppDelegateLoudspeaker",
                    [](Bootstrap& boot) {
                        boot.m_appDelegateLoudspeaker = CreateServiceObject<Utils::AppDelegateLoudspeaker>(
                            Utils::AppDelegateLoudspeaker::OBJECT_NAME, nullptr);
                        boot.m_appDelegateLoudspeaker->SetReadyForMessages();
                        boot.m_memoryWarningSubscription =
                            Utils::AppDelegateLoudspeaker::ReceivedMemoryWarning.Subscribe(
                                [&boot] { boot.HandleRecievedMemoryWarning(); });
                    })
            .Listed(3),
        Row<&Bootstrap::m_deviceSettingsManager>()
            .MadeIn("InitCore", "InitDeviceSettingsManager",
                    [](Bootstrap& boot) {
                        boot.m_deviceSettingsManager = CreateServiceObject<Utils::DeviceSettingsManager>(
                            Utils::DeviceSettingsManager::OBJECT_NAME, boot.GetStartUpParent());
                    })
            .PublishedIn(kCoreAccess)
            .Listed(4),
        Row<&Bootstrap::m_coreUI>()
            .MadeIn("InitCore", "InitCoreUI",
                    [](Bootstrap& boot) {
                        boot.m_coreUI = std::make_shared<UI::CoreUI>();
                        boot.m_coreUI->Initialise(boot.m_coreUIInterface.Get());
                    })
            .PublishedIn(kCoreAccess)
            .Listed(6),
        // Only when the first scene has an input interface.
        Row<&Bootstrap::m_inputController>()
            .MadeIn("InitCore", "InitInput",
                    [](Bootstrap& boot) {
                        if (!boot.m_inputInterface) return;
                        boot.m_inputController = CreateServiceObject<Input::TBInputController>(
                            Input::TBInputController::OBJECT_NAME, nullptr);
                        boot.m_inputController->Initialise(boot.m_inputInterface.Get());
                    })
            .PublishedIn(kCoreAccess)
            .Listed(7),
        Row<&Bootstrap::m_networkSettingsManager>()
            .MadeIn("InitCore", "InitNetworkManager",
                    [](Bootstrap& boot) {
                        boot.m_networkSettingsManager = std::make_shared<Network::NetworkSettingsManager>();
                        boot.m_networkSettingsManager->Initialise(boot.m_coreUIInterface.Get());
                    })
            .PublishedIn(kCoreAccess)
            .Listed(8),
        // Started later: that cancels every notification an earlier run left scheduled.
        Row<&Bootstrap::m_localPushNotification>()
            .MadeIn("InitCore", "CreateLocalPushNotification",
                    [](Bootstrap& boot) {
                        boot.m_localPushNotification = std::make_shared<Utils::LocalPushNotification>();
                    })
            .PublishedIn(kCoreAccess)
            .Listed(5)
            .StartedAfter<&Utils::LocalPushNotification::Initialise>("InitGameSettings", "InitLocalPushNotification")
            .OnPause<&Utils::LocalPushNotification::DoOnApplicationPause>(7),
        Row<&Bootstrap::m_clientABTestSystem>()
            .MadeIn("InitServer",
                    [](Bootstrap& boot) {
                        boot.m_clientABTestSystem = std::make_shared<TBServer::ClientAB::ClientABTestSystem>();
                        boot.m_clientABTestSystem->Initialise(boot.m_serverInterface.Get());
                    })
            .PublishedIn(kServerAccess)
            .Listed(12),
        Row<&Bootstrap::m_server>()
            .MadeIn("InitServer",
                    [](Bootstrap& boot) {
                        boot.m_server = std::make_shared<Server>();
                        boot.m_server->Initialise(boot.m_serverInterface);
                        boot.m_server->TryInitialiseForceABSystem();
                    })
            .PublishedIn(kServerAccess)
            .Listed(10)
            .OnPause<&Server::DoOnApplicationPause>(6)
            .OnQuit<&Server::DoOnApplicationQuit>(4),
        // Left out in the back-end client's forced A/B mode.
        Row<&Bootstrap::m_playerHandler>()
            .MadeIn("InitServer",
                    [](Bootstrap& boot) {
                        if (boot.m_server->IsForceABTestMode()) return;
                        boot.m_playerHandler = std::make_shared<TBServer::Player::PlayerHandler>();
                        boot.m_playerHandler->Initialise(boot.m_server, boot.m_deviceSettingsManager,
                                                         boot.m_clientABTestSystem);
                    })
            .PublishedIn(kServerAccess)
            .Listed(11),
        Row<&Bootstrap::m_textManager>()
            .MadeIn("InitLocalisation",
                    [](Bootstrap& boot) {
                        boot.m_textManager = std::make_shared<TBLocalisation::Localisation::TextManager>();
                        boot.m_textManager->Initialise();
                    })
            .PublishedIn(kLocalisationAccess)
            .Listed(16),
        Row<&Bootstrap::m_gameSettingsManager>()
            .MadeIn("InitGameSettings",
                    [](Bootstrap& boot) {
                        boot.m_gameSettingsManager =
                            std::make_shared<TBGameSettings::GameSettings::GameSettingsManager>();
                        boot.m_gameSettingsManager->Initialise(boot.m_gameSettingsInterface.Get());
                    })
            .PublishedIn(kGameSettingsAccess)
            .Listed(13),
        Row<&Bootstrap::m_analyticsHandler>()
            .MadeIn("InitAnalytics",
                    [](Bootstrap& boot) {
                        boot.m_analyticsHandler = std::make_shared<AnalyticsHandler>();
                        boot.m_analyticsHandler->Initialize(boot.GetBackEndPlayerId());
                    })
            .PublishedIn(kAnalyticsAccess)
            .Listed(14)
            .OnPause<&AnalyticsHandler::DoOnApplicationPause>(2)
            .OnQuit<&AnalyticsHandler::DoOnApplicationQuit>(2),
        Row<&Bootstrap::m_analyticsManager>()
            .MadeIn("InitAnalytics",
                    [](Bootstrap& boot) {
                        boot.m_analyticsManager = std::make_shared<AnalyticsManager>();
                        boot.m_analyticsManager->Initialize(std::nullopt);
                    })
            .PublishedIn(kAnalyticsAccess)
            .Listed(15)
            .OnSuspend<&AnalyticsManager::AppSuspendHasBegun>(1)
            .OnPause<&AnalyticsManager::DoOnApplicationPause>(3)
            .OnQuit<&AnalyticsManager::DoOnApplicationQuit>(3),
        Row<&Bootstrap::m_gdprManager>()
            .MadeIn("InitGDPR",
                    [](Bootstrap& boot) {
                        boot.m_gdprManager = std::make_shared<TBGDPR::GDPR::GDPRManager>();
                        boot.m_gdprManager->Initialise(boot.m_gdprInterface.Get());
                    })
            .PublishedIn(kGDPRAccess)
            .Listed(19)
            .OnPause<&TBGDPR::GDPR::GDPRManager::DoOnApplicationPause>(5),
        // The advert manager goes on "AdsManager" under GetStartUpParent()
        // here and is initialised with m_adsInterface; it hears
        // DoOnApplicationPause before the consent manager, while its
        // component lives, once it exists.
        Row<&Bootstrap::m_adsManager>().MadeIn("InitAds").PublishedIn(kAdsAccess).Listed(9),
        Row<&Bootstrap::m_crossPromotionManager>()
            .MadeIn("InitCrossPromotion",
                    [](Bootstrap& boot) {
                        boot.m_crossPromotionManager =
                            std::make_shared<TBCrossPromotion::CrossPromotion::CrossPromotionManager>();
                        boot.m_crossPromotionManager->Initialise();
                    })
            .PublishedIn(kCrossPromotionAccess)
            .Listed(17),
        // The display is handed to the advert manager after publishing, once
        // that exists.
        Row<&Bootstrap::m_crossPromotionDisplay>()
            .MadeIn("InitCrossPromotion",
                    [](Bootstrap& boot) {
                        boot.m_crossPromotionDisplay =
                            std::make_shared<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay>();
                        boot.m_crossPromotionDisplay->Initialise(boot.m_crossPromotionInterface.Get(),
                                                                 boot.m_crossPromotionManager.get());
                    })
            .PublishedIn(kCrossPromotionAccess)
            .Listed(18),
        Row<&Bootstrap::m_marketManager>()
            .MadeIn("InitMarket",
                    [](Bootstrap& boot) {
                        boot.m_marketManager = std::make_shared<TBMarket::Market::MarketManager>();
                        // Published first, so the market's own set-up can reach itself through the facade.
                        kMarketAccess.publish(boot);
                        boot.m_marketManager->Initialise(boot.m_marketInterface.Get());
                    })
            .PublishedIn(kMarketAccess)
            .Listed(20),
        // The rating manager is made here and initialised with m_ratingInterface.
        Row<&Bootstrap::m_ratingsManager>("TBRating.Rating.RatingsManager")
            .MadeIn("InitRating")
            .PublishedIn(kRatingAccess)
            .Listed(21),
        Row<&Bootstrap::m_audioManager>()
            .MadeIn("InitAudio",
                    [](Bootstrap& boot) {
                        boot.m_audioManager = std::make_shared<TBAudio::AudioManager>();
                        boot.m_audioManager->Initialise(boot.m_audioInterface.Get());
                    })
            .PublishedIn(kAudioAccess)
            .Listed(22),
        Row<&Bootstrap::m_hapticsManager>()
            .MadeIn("InitHaptics",
                    [](Bootstrap& boot) {
                        boot.m_hapticsManager =
                            CreateServiceObject<TBHaptics::Haptics::HapticsManager>("Haptics", boot.GetStartUpParent());
                        boot.m_hapticsManager->Initialise();
                    })
            .PublishedIn(kHapticsAccess)
            .Listed(23),
    };
    static_assert(StartUp::ListedOnceEach(kRows));
    static_assert(StartUp::RelayPositionsInOrder(kRows, &ServiceRow::suspend));
    static_assert(StartUp::RelayPositionsInOrder(kRows, &ServiceRow::pause));
    static_assert(StartUp::RelayPositionsInOrder(kRows, &ServiceRow::quit));
    static_assert(StartUp::StepsTogether(kRows));
    static_assert(StartUp::SlotsInOneStep(kRows));
    static_assert(StartUp::StartsFollowSteps(kRows));
    return kRows;
}

void Bootstrap::SetStepObserver(StepObserver observer) { s_stepObserver = std::move(observer); }

Bootstrap* Bootstrap::GetInstance() { return s_instance.Get(); }

std::vector<std::string> Bootstrap::GetCreatedServices() const {
    std::vector<const ServiceRow*> rows;
    for (const ServiceRow& row : ServiceRows()) rows.push_back(&row);
    std::ranges::sort(rows, {}, [](const ServiceRow* row) { return row->listed; });
    std::vector<std::string> names;
    for (const ServiceRow* row : rows) {
        if (row->isHeld(*this)) names.emplace_back(row->typeName);
    }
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
    Relay(&ServiceRow::suspend, pause);
    RunStep("CoreEvents.highPriorityOnApplicationPause",
            [pause] { Events::CoreEvents::SendHighPriorityOnApplicationPauseEvent(pause); });
    Relay(&ServiceRow::pause, pause);
    RunStep("CoreEvents.lowPriorityOnApplicationPause",
            [pause] { Events::CoreEvents::SendLowPriorityOnApplicationPauseEvent(pause); });
}

void Bootstrap::OnApplicationQuit() {
    if (!IsFirstCopy()) return;
    Relay(&ServiceRow::suspend, true);
    RunStep("CoreEvents.highPriorityOnApplicationQuit",
            [] { Events::CoreEvents::SendHighPriorityOnApplicationQuitEvent(); });
    Relay(&ServiceRow::quit, true);
    RunStep("CoreEvents.lowPriorityOnApplicationQuit",
            [] { Events::CoreEvents::SendLowPriorityOnApplicationQuitEvent(); });
}

// ---- step running ----

bool Bootstrap::IsFirstCopy() const { return s_instance.Get() == this; }

void Bootstrap::RunStartUp() {
    RunStep("InitDebugger", [] { Debugging::Debugger::Init(); });
    RunServiceSteps();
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

// ---- the one-time start-up sequence ----

// One guarded step per run of rows with the same step, each followed by the
// later starts that wait for it.
void Bootstrap::RunServiceSteps() {
    const std::span<const ServiceRow> rows = ServiceRows();
    for (size_t first = 0; first < rows.size();) {
        const size_t end = EndOfRun(rows, first, &ServiceRow::step);
        const std::span<const ServiceRow> step = rows.subspan(first, end - first);
        RunStep(step.front().step, [this, step] { MakeServices(step); });
        for (const ServiceRow& row : rows) {
            if (row.start.step == nullptr || !StartUp::SameName(row.start.after, step.front().step)) continue;
            RunStep(row.start.step, [this, &row] {
                if (row.isHeld(*this)) row.start.start(*this);
            });
        }
        first = end;
    }
}

// Makes one step's services, then publishes the slots they go in. A step
// whose rows name sub-steps makes each in a guarded sub-step and publishes in
// one of its own, so a failing service leaves the others made.
void Bootstrap::MakeServices(std::span<const ServiceRow> rows) {
    if (rows.front().subStep == nullptr) {
        for (const ServiceRow& row : rows) Make(*this, row);
        for (const FacadeSlot& slot : SlotsOf(rows)) slot.publish(*this);
        return;
    }
    for (size_t first = 0; first < rows.size();) {
        const size_t end = EndOfRun(rows, first, &ServiceRow::subStep);
        const std::span<const ServiceRow> subStep = rows.subspan(first, end - first);
        RunStep(subStep.front().subStep, [this, subStep] {
            for (const ServiceRow& row : subStep) Make(*this, row);
        });
        first = end;
    }
    for (const FacadeSlot& slot : SlotsOf(rows)) {
        RunStep(std::string("Publish") + slot.name, [this, &slot] { slot.publish(*this); });
    }
}

// Tells the held services in the relay's order, each in a guarded step.
void Bootstrap::Relay(RelayCall ServiceRow::*relay, bool flag) {
    std::vector<const ServiceRow*> told;
    for (const ServiceRow& row : ServiceRows()) {
        if ((row.*relay).position > 0) told.push_back(&row);
    }
    std::ranges::sort(told, {}, [relay](const ServiceRow* row) { return (row->*relay).position; });
    for (const ServiceRow* row : told) {
        const RelayCall& call = row->*relay;
        if (call.onlyGoingAway && !flag) continue;
        if (!row->isHeld(*this)) continue;
        RunStep(RelayStepName(*row, call), [this, &call, flag] { call.tell(*this, flag); });
    }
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
    for (const FacadeSlot& slot : SlotsOf(ServiceRows())) slot.publish(*this);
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
