// The service facade: one access object per service group, published once by
// the start-up and kept for the process. Getters answer null before their
// slot is published. Include the access object's own header to call it
// ("core/facade/CoreAccess.h" and so on).
#pragma once

#include <memory>
#include <utility>

#include "core/facade/ServiceDeclarations.h"
#include "platform/objects/Ref.h"
#include "platform/detail/Immortal.h"


namespace TBCore {

class Brolvane {
public:
    class AdsAccess;
    class AnalyticsAccess;
    class AudioAccess;
    class CoreAccess;
    class CrossPromotionAccess;
    class GameSettingsAccess;
    class GDPRAccess;
    class HapticsAccess;
    class LocalisationAccess;
    class MarketAccess;
    class RatingAccess;
    class ServerAccess;

    // Made on first use and never destroyed.
    static Brolvane& Instance();

    // The slot of an access class, null until published. Both need the
    // access object's own header.
    template <class Access>
    static Access* Get() {
        return s_slot<Access>.Get().get();
    }

    // Publishes an access object made from the services when its slot is
    // still empty; a later call is ignored and the first one stays.
    template <class Access, class... Services>
    static void Publish(Services&&... services) {
        std::unique_ptr<Access>& slot = s_slot<Access>.Get();
        if (slot != nullptr) return;
        slot = std::make_unique<Access>(std::forward<Services>(services)...);
    }

    static AdsAccess* Ads();
    static AnalyticsAccess* Analytics();
    static AudioAccess* Audio();
    static CoreAccess* Core();
    static CrossPromotionAccess* CrossPromotion();
    static GameSettingsAccess* GameSettings();
    static GDPRAccess* GDPR();
    static HapticsAccess* Haptics();
    static LocalisationAccess* Localisation();
    static MarketAccess* Market();
    static RatingAccess* Rating();
    static ServerAccess* Server();

    // Each publishes its slot when it is still empty; a later call is ignored.
    static void InitialiseCoreBrolvane(std::shared_ptr<SaveData::SaveDataManager> saveDataManager,
                                       std::shared_ptr<Stats::UseStatsManager> useStatsManager,
                                       platform::Ref<Utils::DeviceSettingsManager> deviceSettingsManager,
                                       std::shared_ptr<Utils::LocalPushNotification> localPushNotification,
                                       std::shared_ptr<UI::CoreUI> coreUI,
                                       std::shared_ptr<Network::NetworkSettingsManager> networkSettingsManager,
                                       platform::Ref<Input::TBInputController> inputController);
    static void InitialiseServerBrolvane(std::shared_ptr<TBServer::Server::Server> server,
                                         std::shared_ptr<TBServer::ClientAB::ClientABTestSystem> clientABTestSystem,
                                         std::shared_ptr<TBServer::Player::PlayerHandler> playerHandler);
    static void InitialiseLocalisationBrolvane(std::shared_ptr<TBLocalisation::Localisation::TextManager> textManager);
    static void InitialiseGameSettingsBrolvane(
        std::shared_ptr<TBGameSettings::GameSettings::GameSettingsManager> gameSettingsManager);
    static void InitialiseAnalyticsBrolvane(std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler> analyticsHandler,
                                            std::shared_ptr<TBAnalytics::Analytics::AnalyticsManager> analyticsManager);
    static void InitialiseGDPRBrolvane(std::shared_ptr<TBGDPR::GDPR::GDPRManager> gdprManager);
    static void InitialiseAdsBrolvane(platform::Ref<TBAds::Ads::AdsManager> adsManager);
    static void InitialiseCrossPromotionBrolvane(
        std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionManager> crossPromotionManager,
        std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay> crossPromotionDisplay);
    static void InitialiseMarketBrolvane(std::shared_ptr<TBMarket::Market::MarketManager> marketManager);
    static void InitialiseRatingBrolvane(std::shared_ptr<TBRating::Rating::RatingsManager> ratingsManager);
    static void InitialiseAudioBrolvane(std::shared_ptr<TBAudio::AudioManager> audioManager);
    static void InitialiseHapticsBrolvane(platform::Ref<TBHaptics::Haptics::HapticsManager> hapticsManager);

    Brolvane(const Brolvane&) = delete;
    Brolvane& operator=(const Brolvane&) = delete;

private:
    friend union platform::detail::Immortal<Brolvane>;

    Brolvane();
    ~Brolvane();

    // One slot per access class, so a new access object needs no slot or
    // publishing call of its own here. Never destroyed: services and
    // exit-time code may still reach them.
    template <class Access>
    static constinit inline platform::detail::Immortal<std::unique_ptr<Access>> s_slot{};
};

}  // namespace TBCore
