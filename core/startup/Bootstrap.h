// Starts the whole system. Sitting on an object of the first scene beside the
// scene-side interface components, it creates every framework service in a
// fixed order when the engine creates it, publishes each service's access
// object on the facade, links the services that need each other and last
// activates the game's own objects, so no game code runs before the services
// exist. For the rest of the process it relays pause, resume and quit to the
// services in a fixed order. Going to the background, the save waits until
// every component has had its pause callback, so what they set on pause (the
// time the player left) reaches storage before the process can be killed. A
// second copy (the first scene loaded again) destroys its own object.
//
// The services are the rows of one table (ServiceTable.h): the start-up steps
// that make them, what each publishes on the facade, the list of services
// made and the relays are read off it. Each step is guarded: one that throws
// is logged with its name and the sequence goes on, so the game's objects
// always come up and every facade slot is published.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/Subscription.h"
#include "core/facade/ServiceDeclarations.h"
#include "core/startup/ServiceRow.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"

class AdsInterface;
class ServerInterface;
namespace TBCore::Interface {
class CoreUIInterface;
class CoreInputInterface;
class SaveDataInterface;
}  // namespace TBCore::Interface
namespace TBCore::Utils {
class AppDelegateLoudspeaker;
}
namespace TBCrossPromotion::Interface {
class CrossPromotionInterface;
}
namespace TBGDPR::Interface {
class GDPRInterface;
}
namespace TBMarket::Interface {
class MarketInterface;
}
namespace TBRating::Interface {
class RatingInterface;
}
namespace TBAudio::Interface {
class AudioInterface;
}
namespace TBGameSettings::Interface {
class GameSettingsInterface;
}

namespace TBCore {

class Bootstrap : public platform::Component {
public:
    static constexpr const char* kTypeName = "TBCore.Bootstrap";
    // Plain preference, 1 once the storage permission was requested.
    static constexpr const char* PERMISSIONS_ASKED_KEY = "permissions_asked";
    static constexpr const char* STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";

    // Told each step's name as it begins: the start-up steps, the first-frame
    // work and every relay call that reaches a service. Lets the runner and
    // tests follow the sequence. An observer that throws fails that step, as
    // the step itself throwing would.
    using StepObserver = std::function<void(std::string_view step)>;
    static void SetStepObserver(StepObserver observer);

    // The first start-up component while it lives, else null.
    static Bootstrap* GetInstance();

    // The services start-up made, by class name, in the order it holds them.
    std::vector<std::string> GetCreatedServices() const;

    // Releases every loaded asset that nothing references; not waited for.
    void HandleRecievedMemoryWarning();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Set by the scene's builder before the component wakes; a missing
    // interface is handed on as none.
    platform::Ref<Interface::CoreUIInterface> m_coreUIInterface;
    platform::Ref<Interface::CoreInputInterface> m_inputInterface;
    platform::Ref<ServerInterface> m_serverInterface;
    platform::Ref<Interface::SaveDataInterface> m_saveDataInterface;
    platform::Ref<TBCrossPromotion::Interface::CrossPromotionInterface> m_crossPromotionInterface;
    platform::Ref<TBGDPR::Interface::GDPRInterface> m_gdprInterface;
    platform::Ref<TBMarket::Interface::MarketInterface> m_marketInterface;
    platform::Ref<TBRating::Interface::RatingInterface> m_ratingInterface;
    platform::Ref<TBAudio::Interface::AudioInterface> m_audioInterface;
    platform::Ref<TBGameSettings::Interface::GameSettingsInterface> m_gameSettingsInterface;
    platform::Ref<AdsInterface> m_adsInterface;
    // The game's objects of the first scene, kept inactive until start-up
    // activates them in this order.
    std::vector<platform::Ref<platform::GameObject>> m_sceneExecutionOrder;

private:
    bool IsFirstCopy() const;
    void RunStartUp();
    // Runs one step, reporting its name first; a throw is logged and swallowed.
    void RunStep(std::string_view name, const std::function<void()>& step);

    // The table's rows make the services into the fields below, publish
    // them and tell them of the relays.
    friend struct StartUp::ServiceTable;

    void RunServiceSteps();
    void MakeServices(std::span<const StartUp::ServiceRow> rows);
    void Relay(StartUp::RelayCall StartUp::ServiceRow::*relay, bool flag);
    // Run by the engine once every component had its pause callback.
    void FinishApplicationPause(bool pause);

    void SetCrossLinks();
    void PublishUnpublishedSlots();
    void InitSceneExecutionOrder();

    void TryShowBootCrossPromotion();
    void TryShowBootSubscription();
    void AskAndroidPermissions();
    bool HasStoragePermission() const;
    void RequestStoragePermission();

    // The back-end player id when the back-end identity holds a non-empty one.
    std::optional<std::string> GetBackEndPlayerId() const;
    // Where the service objects that sit beside the start-up object go.
    platform::GameObject* GetStartUpParent() const;

    // The services, in the order start-up holds them; each has its row.
    std::shared_ptr<SaveData::SaveDataManager> m_saveDataManager;
    std::shared_ptr<Stats::UseStatsManager> m_useStatsManager;
    platform::Ref<Utils::AppDelegateLoudspeaker> m_appDelegateLoudspeaker;
    platform::Ref<Utils::DeviceSettingsManager> m_deviceSettingsManager;
    std::shared_ptr<Utils::LocalPushNotification> m_localPushNotification;
    std::shared_ptr<UI::CoreUI> m_coreUI;
    platform::Ref<Input::TBInputController> m_inputController;
    std::shared_ptr<Network::NetworkSettingsManager> m_networkSettingsManager;
    platform::Ref<TBAds::Ads::AdsManager> m_adsManager;
    std::shared_ptr<TBServer::Server::Server> m_server;
    std::shared_ptr<TBServer::Player::PlayerHandler> m_playerHandler;
    std::shared_ptr<TBServer::ClientAB::ClientABTestSystem> m_clientABTestSystem;
    std::shared_ptr<TBGameSettings::GameSettings::GameSettingsManager> m_gameSettingsManager;
    std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler> m_analyticsHandler;
    std::shared_ptr<TBAnalytics::Analytics::AnalyticsManager> m_analyticsManager;
    std::shared_ptr<TBLocalisation::Localisation::TextManager> m_textManager;
    std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionManager> m_crossPromotionManager;
    std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay> m_crossPromotionDisplay;
    std::shared_ptr<TBGDPR::GDPR::GDPRManager> m_gdprManager;
    std::shared_ptr<TBMarket::Market::MarketManager> m_marketManager;
    std::shared_ptr<TBRating::Rating::RatingsManager> m_ratingsManager;
    std::shared_ptr<TBAudio::AudioManager> m_audioManager;
    platform::Ref<TBHaptics::Haptics::HapticsManager> m_hapticsManager;

    Events::Subscription m_memoryWarningSubscription;

    int m_failedSteps = 0;
    int m_afterPauseHook = 0;
    // This component relayed a pause whose end the engine has not yet told.
    bool m_pauseToFinish = false;

    // The first start-up component; never cleared, read null once destroyed.
    static inline platform::Ref<Bootstrap> s_instance;
    static inline StepObserver s_stepObserver;
};

}  // namespace TBCore
