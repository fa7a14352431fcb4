/*
 * Builds the constant table that start-up walks to make its services. Each row ties a field of
 * Bootstrap to the step that makes it, gives its place in the held order and, where needed, names
 * a facade slot and positions in the suspend, pause and quit relays. The lambdas capture nothing
 * and work on the Bootstrap they are given, so services reach each other through its fields: a row
 * may use a field only if an earlier row has filled it. Row order, held order and relay order are
 * three separate orders, and the assertions at the end check the table while it compiles.
 */
#include "core/startup/ServiceTable.h"

#include <memory>
#include <optional>
#include <span>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "core/audio/AudioManager.h"
#include "core/broadcast/AppDelegateLoudspeaker.h"
#include "core/connection/NetworkSettingsManager.h"
#include "core/facade/AdsAccess.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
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
#include "core/startup/Bootstrap.h"
#include "core/stats/UseStatsManager.h"
#include "core/ui/CoreUI.h"
#include "core/utils/device/DeviceSettingsManager.h"
#include "core/webimages/WebImage.h"
#include "monetisation/ads/AdsInterface.h"
#include "monetisation/ads/AdsManager.h"
#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "monetisation/crosspromotion/CrossPromotionInterface.h"
#include "monetisation/crosspromotion/CrossPromotionManager.h"
#include "monetisation/market/MarketInterface.h"
#include "monetisation/market/MarketManager.h"
#include "monetisation/rating/RatingInterface.h"
#include "monetisation/rating/RatingsManager.h"
#include "platform/objects/Lifetime.h"
#include "platform/storage/PlayerPrefs.h"
#include "server/clientab/ClientABTestSystem.h"
#include "server/ServerInterface.h"
#include "server/player/PlayerHandler.h"
#include "server/server/Server.h"
#include "settings/gamesettings/GameSettingsManager.h"
#include "settings/gdpr/GDPRManager.h"
#include "settings/interface/GDPRInterface.h"
#include "settings/interface/GameSettingsInterface.h"

namespace TBCore::StartUp {

namespace {

// A service component on a new object of its own that survives scene loads.
template <class T>
platform::Ref<T> CreateServiceObject(const char* name, platform::GameObject* parent) {
    // The caller chooses the parent: some rows pass the start-up parent, others null for an object
    // without one.
    platform::GameObject& object = platform::GameObject::Create(name, parent);
    platform::DontDestroyOnLoad(object);
    // Initialise is not called here. The rows store the returned reference in its field first and
    // then do their own set-up, which differs: the device settings need none, while the adverts
    // take an interface.
    return platform::Ref<T>(object.AddComponent<T>());
}

// Read once, as the back-end client starts: the interface's address, else
// the back end's. Picture paths begin with "/", so a final "/" goes; with
// no address at all, paths stay as they are.
std::optional<std::string> PictureBaseAddress(const ServerInterface* serverInterface,
                                              const TBServer::Server::Server& server) {
    // A null interface and an interface without an address both become an empty string, so the
    // single test below covers them along with an address that is itself empty.
    std::string address = serverInterface != nullptr ? serverInterface->GetPictureBaseAddress().value_or("") : "";
    // The server is asked last, so its base address matters only when the interface gave nothing.
    // The caller must have initialised the server by then.
    if (address.empty()) address = server.GetBaseURI();
    while (!address.empty() && address.back() == '/') address.pop_back();
    // Tested again because the trimming can use up the whole text: "/" ends as nothing and so
    // counts as no address, while "pics//" ends as "pics".
    if (address.empty()) return std::nullopt;
    return address;
}

// Every changed bucket into the preferences, then the preferences to storage.
void SaveAndFlush(SaveData::SaveDataManager& store) {
    // The order matters: flushing the preferences first would leave the buckets written here out
    // of that flush. The save store's row uses this function after the pause relay, on quit and
    // after quit, so values that other services store while hearing a pause, such as the session
    // time of the use stats, are written too.
    store.SaveToDisk();
    platform::PlayerPrefs::Save();
}

}  // namespace

// The span views an array with static storage, so it stays valid for the life of the program and
// callers may keep it. Calling this makes no service; the lambdas in the rows do that when
// start-up runs them.
std::span<const ServiceRow> ServiceTable::Rows() {
    using TBAnalytics::Analytics::AnalyticsHandler;
    using TBAnalytics::Analytics::AnalyticsManager;
    using TBServer::Server::Server;

    // Seven rows share this slot and its lambda hands over all seven fields in one call, so it has
    // to run after the last of them is made. A field still empty at that moment is published
    // empty, as the input controller is when the scene has no input interface.
    static constexpr FacadeSlot kCoreAccess{"CoreAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::CoreAccess>(boot.m_saveDataManager, boot.m_useStatsManager,
                                                boot.m_deviceSettingsManager, boot.m_localPushNotification,
                                                boot.m_coreUI, boot.m_inputController, boot.m_networkSettingsManager);
    }};
    // The player handler is empty here when the back-end client runs in forced A/B mode, so users
    // of this access must allow for that.
    static constexpr FacadeSlot kServerAccess{"ServerAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::ServerAccess>(boot.m_server, boot.m_clientABTestSystem, boot.m_playerHandler);
    }};
    static constexpr FacadeSlot kLocalisationAccess{"LocalisationAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::LocalisationAccess>(boot.m_textManager);
    }};
    static constexpr FacadeSlot kGameSettingsAccess{"GameSettingsAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::GameSettingsAccess>(boot.m_gameSettingsManager);
    }};
    // Both analytics fields go out in one call, so the handler and the manager have to be made in
    // the same step.
    static constexpr FacadeSlot kAnalyticsAccess{"AnalyticsAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::AnalyticsAccess>(boot.m_analyticsHandler, boot.m_analyticsManager);
    }};
    static constexpr FacadeSlot kGDPRAccess{"GDPRAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::GDPRAccess>(boot.m_gdprManager);
    }};
    // The cross-promotion display is attached to the advert manager after this slot's own step.
    // That changes the manager already held in the field, so the field does not have to be
    // published again for it.
    static constexpr FacadeSlot kAdsAccess{"AdsAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::AdsAccess>(boot.m_adsManager);
    }};
    // The manager is filled by the first cross-promotion row and the display by the second, so
    // publishing between the two would hand over an empty display.
    static constexpr FacadeSlot kCrossPromotionAccess{"CrossPromotionAccess", [](Bootstrap& boot) {
        Brolvane::Publish<Brolvane::CrossPromotionAccess>(boot.m_crossPromotionManager, boot.m_crossPromotionDisplay);
    }};
    // The market's row also calls this slot itself, before its set-up, so the lambda has to stay
    // harmless to repeat: it only passes on what the field holds.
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
                        // This row comes first because the use stats, in the next row, write to
                        // the store as they initialise. On quit the store saves at position 1,
                        // ahead of the analytics and the server, and saves again after quit to
                        // take in what they changed in between.
                        boot.m_saveDataManager = std::make_shared<SaveData::SaveDataManager>();
                        boot.m_saveDataManager->Initialise(boot.m_saveDataInterface.Get());
                    })
            .PublishedIn(kCoreAccess)
            .Listed(1)
            .AfterGoingAway<&SaveAndFlush>(1, "SaveToDisk")
            .OnQuit<&SaveAndFlush>(1, "SaveToDisk")
            .AfterQuit<&SaveAndFlush>(1, "SaveToDisk"),
        // Made with the save store, so the boot is always counted in it.
        Row<&Bootstrap::m_useStatsManager>()
            .MadeIn("InitCore", "InitSaveData",
                    [](Bootstrap& boot) {
                        // On pause this service holds position 1, ahead of the analytics handler
                        // at 2 and the analytics manager at 3. Its session event is therefore sent
                        // before either of them reacts to the pause.
                        boot.m_useStatsManager = std::make_shared<Stats::UseStatsManager>();
                        // The store is passed directly and dereferenced without a test, so the
                        // save store's row must stay above this one. The core access cannot be
                        // used yet, because it is published after the whole step.
                        boot.m_useStatsManager->Initialise(*boot.m_saveDataManager);
                    })
            .PublishedIn(kCoreAccess)
            .Listed(2)
            .OnPause<&Stats::UseStatsManager::DoOnApplicationPause>(1),
        Row<&Bootstrap::m_appDelegateLoudspeaker>()
            .MadeIn("InitCore", "InitAppDelegateLoudspeaker",
                    [](Bootstrap& boot) {
                        // The loudspeaker has no facade slot: Bootstrap keeps it in its field and
                        // no access object offers it. It is made without a parent.
                        boot.m_appDelegateLoudspeaker = CreateServiceObject<Utils::AppDelegateLoudspeaker>(
                            Utils::AppDelegateLoudspeaker::OBJECT_NAME, nullptr);
                        boot.m_appDelegateLoudspeaker->SetReadyForMessages();
                        // The event is a static member, so the subscription does not depend on the
                        // component made above. The handler holds a reference to boot and must not
                        // run after boot is gone; the subscription is kept in boot itself, beside
                        // the object the handler needs.
                        boot.m_memoryWarningSubscription =
                            Utils::AppDelegateLoudspeaker::ReceivedMemoryWarning.Subscribe(
                                [&boot] { boot.HandleRecievedMemoryWarning(); });
                    })
            .Listed(3),
        Row<&Bootstrap::m_deviceSettingsManager>()
            .MadeIn("InitCore", "InitDeviceSettingsManager",
                    [](Bootstrap& boot) {
                        // There is no Initialise call for this component, so it is ready for use
                        // by other rows once it is added. The player handler receives it later, in
                        // the server step.
                        boot.m_deviceSettingsManager = CreateServiceObject<Utils::DeviceSettingsManager>(
                            Utils::DeviceSettingsManager::OBJECT_NAME, boot.GetStartUpParent());
                    })
            .PublishedIn(kCoreAccess)
            .Listed(4),
        Row<&Bootstrap::m_coreUI>()
            .MadeIn("InitCore", "InitCoreUI",
                    [](Bootstrap& boot) {
                        // Once published, the core UI's canvas is where the use stats look for the
                        // visible pop-up and screen when they report a session.
                        boot.m_coreUI = std::make_shared<UI::CoreUI>();
                        boot.m_coreUI->Initialise(boot.m_coreUIInterface.Get());
                    })
            .PublishedIn(kCoreAccess)
            .Listed(6),
        // Only when the first scene has an input interface.
        Row<&Bootstrap::m_inputController>()
            .MadeIn("InitCore", "InitInput",
                    [](Bootstrap& boot) {
                        // Returning here leaves the field empty, and the core access is then
                        // published without an input controller. Code that takes the controller
                        // from Bootstrap or from the facade has to test it first.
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
                        // This manager has no interface of its own and is given the one that the
                        // core UI uses.
                        boot.m_networkSettingsManager = std::make_shared<Network::NetworkSettingsManager>();
                        boot.m_networkSettingsManager->Initialise(boot.m_coreUIInterface.Get());
                    })
            .PublishedIn(kCoreAccess)
            .Listed(8),
        // Started later: that cancels every notification an earlier run left scheduled.
        Row<&Bootstrap::m_localPushNotification>()
            .MadeIn("InitCore", "CreateLocalPushNotification",
                    [](Bootstrap& boot) {
                        // Only the object is made here, so that the core access can be published
                        // with it at the end of this step. Its set-up waits until the game
                        // settings exist. On pause it comes last, at position 7.
                        boot.m_localPushNotification = std::make_shared<Utils::LocalPushNotification>();
                    })
            .PublishedIn(kCoreAccess)
            .Listed(5)
            .StartedAfter<&Utils::LocalPushNotification::Initialise>("InitGameSettings", "InitLocalPushNotification")
            .OnPause<&Utils::LocalPushNotification::DoOnApplicationPause>(7),
        Row<&Bootstrap::m_clientABTestSystem>()
            .MadeIn("InitServer",
                    [](Bootstrap& boot) {
                        // Made ahead of the server and the player handler because the handler, two
                        // rows down, takes this system as an argument. The held order differs from
                        // this: server 10, player handler 11, A/B tests 12.
                        boot.m_clientABTestSystem = std::make_shared<TBServer::ClientAB::ClientABTestSystem>();
                        boot.m_clientABTestSystem->Initialise(boot.m_serverInterface.Get());
                    })
            .PublishedIn(kServerAccess)
            .Listed(12),
        Row<&Bootstrap::m_server>()
            .MadeIn("InitServer",
                    [](Bootstrap& boot) {
                        // The field is filled before the lines below, which dereference it. The
                        // player handler and the analytics handler's player id come later and
                        // depend on this row having run.
                        boot.m_server = std::make_shared<Server>();
                        // The server is given the interface reference itself, whereas the A/B test
                        // system above gets the plain pointer from Get.
                        boot.m_server->Initialise(boot.m_serverInterface);
                        // This follows Initialise because the fallback asks the server for its
                        // base address. The prefix is worked out this once, so a later change of
                        // either address does not reach the web images.
                        Utils::WebImage::SetPrefixURL(PictureBaseAddress(boot.m_serverInterface.Get(), *boot.m_server));
                        // This has to stay in the server's row: the next row asks the server
                        // whether it is in forced A/B mode and decides from the answer whether a
                        // player handler is made at all.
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
                        // The server is used without a test, so its row must come first. In forced
                        // mode the field stays empty and the server access is published without a
                        // player handler.
                        if (boot.m_server->IsForceABTestMode()) return;
                        boot.m_playerHandler = std::make_shared<TBServer::Player::PlayerHandler>();
                        // The device settings come from the core step and the other two from the
                        // rows just above. The handler is the last of the three server services
                        // because it needs both others.
                        boot.m_playerHandler->Initialise(boot.m_server, boot.m_deviceSettingsManager,
                                                         boot.m_clientABTestSystem);
                    })
            .PublishedIn(kServerAccess)
            .Listed(11),
        Row<&Bootstrap::m_textManager>()
            .MadeIn("InitLocalisation",
                    [](Bootstrap& boot) {
                        // The text manager takes no interface and nothing from other rows, so its
                        // place in the table depends on no earlier service.
                        boot.m_textManager = std::make_shared<TBLocalisation::Localisation::TextManager>();
                        boot.m_textManager->Initialise();
                    })
            .PublishedIn(kLocalisationAccess)
            .Listed(16),
        Row<&Bootstrap::m_gameSettingsManager>()
            .MadeIn("InitGameSettings",
                    [](Bootstrap& boot) {
                        // The local notifications name this step as the one they start after, so
                        // moving or renaming InitGameSettings affects their row in the core step
                        // as well.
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
                        // The player id comes from the back end, so the analytics step has to
                        // follow the server step.
                        boot.m_analyticsHandler->Initialize(boot.GetBackEndPlayerId());
                    })
            .PublishedIn(kAnalyticsAccess)
            .Listed(14)
            .OnPause<&AnalyticsHandler::DoOnApplicationPause>(2)
            .OnQuit<&AnalyticsHandler::DoOnApplicationQuit>(2),
        Row<&Bootstrap::m_analyticsManager>()
            .MadeIn("InitAnalytics",
                    [](Bootstrap& boot) {
                        // This is the one service in the suspend relay. On pause and on quit it
                        // comes directly after the analytics handler: positions 2 and 3 in both
                        // relays.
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
                        // On pause the consent manager holds position 5, behind the adverts at 4,
                        // although its row stands above theirs. The relay follows the numbers and
                        // not the rows.
                        boot.m_gdprManager = std::make_shared<TBGDPR::GDPR::GDPRManager>();
                        boot.m_gdprManager->Initialise(boot.m_gdprInterface.Get());
                    })
            .PublishedIn(kGDPRAccess)
            .Listed(19)
            .OnPause<&TBGDPR::GDPR::GDPRManager::DoOnApplicationPause>(5),
        // Heard on pause before the consent manager, while its component lives.
        Row<&Bootstrap::m_adsManager>()
            .MadeIn("InitAds",
                    [](Bootstrap& boot) {
                        // The adverts are a component on an object under the start-up parent, not
                        // a shared object like most services here. The cross-promotion step looks
                        // at this field, so it has to come later.
                        boot.m_adsManager = CreateServiceObject<TBAds::Ads::AdsManager>(
                            TBAds::Ads::AdsManager::OBJECT_NAME, boot.GetStartUpParent());
                        boot.m_adsManager->Initialise(boot.m_adsInterface.Get());
                    })
            .PublishedIn(kAdsAccess)
            .Listed(9)
            .OnPause<&TBAds::Ads::AdsManager::DoOnApplicationPause>(4),
        Row<&Bootstrap::m_crossPromotionManager>()
            .MadeIn("InitCrossPromotion",
                    [](Bootstrap& boot) {
                        // Made before the display, which takes a pointer to this manager in the
                        // next row.
                        boot.m_crossPromotionManager =
                            std::make_shared<TBCrossPromotion::CrossPromotion::CrossPromotionManager>();
                        boot.m_crossPromotionManager->Initialise();
                    })
            .PublishedIn(kCrossPromotionAccess)
            .Listed(17),
        // The advert manager asks the display before its network interstitials and banners.
        Row<&Bootstrap::m_crossPromotionDisplay>()
            .MadeIn("InitCrossPromotion",
                    [](Bootstrap& boot) {
                        boot.m_crossPromotionDisplay =
                            std::make_shared<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay>();
                        // The display gets a plain pointer and no share in the manager's
                        // ownership. The manager must therefore outlive the display, and replacing
                        // it in its field would mean initialising the display again.
                        boot.m_crossPromotionDisplay->Initialise(boot.m_crossPromotionInterface.Get(),
                                                                 boot.m_crossPromotionManager.get());
                        // The display is handed over only after its set-up, so the adverts do not
                        // receive an unprepared one. Without an advert manager the hand-over is
                        // skipped and the display is still kept and published.
                        if (boot.m_adsManager) boot.m_adsManager->SetCrossPromotionDisplay(boot.m_crossPromotionDisplay);
                    })
            .PublishedIn(kCrossPromotionAccess)
            .Listed(18),
        Row<&Bootstrap::m_marketManager>()
            .MadeIn("InitMarket",
                    [](Bootstrap& boot) {
                        // The field has to be filled before the slot is called, since the slot
                        // publishes whatever the field holds at that moment; the other way round,
                        // the facade would get an empty market.
                        boot.m_marketManager = std::make_shared<TBMarket::Market::MarketManager>();
                        // Published first, so the market's own set-up can reach itself through the facade.
                        kMarketAccess.publish(boot);
                        // While this runs the market is already visible through the facade but its
                        // set-up is unfinished, so code called from here can meet it in that
                        // state.
                        boot.m_marketManager->Initialise(boot.m_marketInterface.Get());
                    })
            .PublishedIn(kMarketAccess)
            .Listed(20),
        Row<&Bootstrap::m_ratingsManager>()
            .MadeIn("InitRating",
                    [](Bootstrap& boot) {
                        // The ratings hear none of the relays, and neither do the market, audio
                        // and haptics around them: these rows carry no relay position.
                        boot.m_ratingsManager = std::make_shared<TBRating::Rating::RatingsManager>();
                        boot.m_ratingsManager->Initialise(boot.m_ratingInterface.Get());
                    })
            .PublishedIn(kRatingAccess)
            .Listed(21),
        Row<&Bootstrap::m_audioManager>()
            .MadeIn("InitAudio",
                    [](Bootstrap& boot) {
                        // The interface is passed as a plain pointer from Get, without a test for
                        // a missing one here.
                        boot.m_audioManager = std::make_shared<TBAudio::AudioManager>();
                        boot.m_audioManager->Initialise(boot.m_audioInterface.Get());
                    })
            .PublishedIn(kAudioAccess)
            .Listed(22),
        Row<&Bootstrap::m_hapticsManager>()
            .MadeIn("InitHaptics",
                    [](Bootstrap& boot) {
                        // The object's name is written out here, while the other component
                        // services take theirs from an OBJECT_NAME constant. This is the last row
                        // in both the making order and the held order.
                        boot.m_hapticsManager =
                            CreateServiceObject<TBHaptics::Haptics::HapticsManager>("Haptics", boot.GetStartUpParent());
                        boot.m_hapticsManager->Initialise();
                    })
            .PublishedIn(kHapticsAccess)
            .Listed(23),
    };
    // The 23 rows use the numbers 1 to 23 once each, though not in row order: the local
    // notifications are the eighth row and are listed fifth. A new row needs a number that no
    // other row has.
    static_assert(ListedOnceEach(kRows));
    static_assert(RelayPositionsInOrder(kRows, &ServiceRow::suspend));
    // The pause positions run from 1 to 7: use stats, analytics handler, analytics manager,
    // adverts, consent, server, notifications. Adding a listener in the middle means renumbering
    // those behind it.
    static_assert(RelayPositionsInOrder(kRows, &ServiceRow::pause));
    static_assert(RelayPositionsInOrder(kRows, &ServiceRow::afterPause));
    // The quit positions run from 1 to 4: save store, analytics handler, analytics manager,
    // server.
    static_assert(RelayPositionsInOrder(kRows, &ServiceRow::quit));
    static_assert(RelayPositionsInOrder(kRows, &ServiceRow::afterQuit));
    // Rows of one step stand next to each other, as the eight of InitCore do, so a new row belongs
    // beside the others of its step.
    static_assert(StepsTogether(kRows));
    // A slot publishes all its fields in one call, so rows that share a slot must also share a
    // step; otherwise some of the fields would still be empty when it ran.
    static_assert(SlotsInOneStep(kRows));
    // This concerns rows with a delayed start. The local notifications are made in InitCore and
    // started after InitGameSettings, which is a later step in the table.
    static_assert(StartsFollowSteps(kRows));
    return kRows;
}

}  // namespace TBCore::StartUp
