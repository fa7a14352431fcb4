// The service facade: one access object per service group, published once by
// the start-up and kept for the process. Getters answer null before their
// slot is published. Include the access object's own header to call it
// ("core/facade/CoreAccess.h" and so on).
#pragma once

#include <memory>

#include "core/facade/ServiceDeclarations.h"
#include "platform/Ref.h"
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

    std::unique_ptr<AdsAccess> m_adsAccess;
    std::unique_ptr<AnalyticsAccess> m_analyticsAccess;
    std::unique_ptr<AudioAccess> m_audioAccess;
    std::unique_ptr<CoreAccess> m_coreAccess;
    std::unique_ptr<CrossPromotionAccess> m_crossPromotionAccess;
    std::unique_ptr<GameSettingsAccess> m_gameSettingsAccess;
    std::unique_ptr<GDPRAccess> m_gdprAccess;
    std::unique_ptr<HapticsAccess> m_hapticsAccess;
    std::unique_ptr<LocalisationAccess> m_localisationAccess;
    std::unique_ptr<MarketAccess> m_marketAccess;
    std::unique_ptr<RatingAccess> m_ratingAccess;
    std::unique_ptr<ServerAccess> m_serverAccess;
};

}  // namespace TBCore
