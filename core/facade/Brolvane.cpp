/*
 * Gives the program one global access object per service group. Start-up code calls an Initialise
 * method, which hands its services to Publish; that builds the access object in its static slot,
 * and from then on the matching getter returns it. Slots are plain unique_ptrs without a lock, so
 * publishing has to be over before other threads call the getters.
 */
#include "core/facade/Brolvane.h"

#include <utility>

#include "core/events/Event.h"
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

namespace TBCore {

Brolvane::Brolvane() = default;
Brolvane::~Brolvane() = default;

// The local static is built by the first caller, and threads arriving meanwhile wait for it. The
// object has no fields: the slots are static, so getters and publishing work without calling this.
Brolvane& Brolvane::Instance() {
    // Never destroyed: services and exit-time code may still reach it.
    static Events::NeverDestroyed<Brolvane> s_instance;
    return s_instance.Get();
}

// A getter gives null before its slot is published and the same pointer ever after, so a non-null
// result may be cached. Defining the getters here lets callers test for null with only the facade
// header.
Brolvane::AdsAccess* Brolvane::Ads() { return Get<AdsAccess>(); }
Brolvane::AnalyticsAccess* Brolvane::Analytics() { return Get<AnalyticsAccess>(); }
Brolvane::AudioAccess* Brolvane::Audio() { return Get<AudioAccess>(); }
Brolvane::CoreAccess* Brolvane::Core() { return Get<CoreAccess>(); }
Brolvane::CrossPromotionAccess* Brolvane::CrossPromotion() { return Get<CrossPromotionAccess>(); }
Brolvane::GameSettingsAccess* Brolvane::GameSettings() { return Get<GameSettingsAccess>(); }
Brolvane::GDPRAccess* Brolvane::GDPR() { return Get<GDPRAccess>(); }
Brolvane::HapticsAccess* Brolvane::Haptics() { return Get<HapticsAccess>(); }
Brolvane::LocalisationAccess* Brolvane::Localisation() { return Get<LocalisationAccess>(); }
Brolvane::MarketAccess* Brolvane::Market() { return Get<MarketAccess>(); }
Brolvane::RatingAccess* Brolvane::Rating() { return Get<RatingAccess>(); }
Brolvane::ServerAccess* Brolvane::Server() { return Get<ServerAccess>(); }

void Brolvane::InitialiseCoreBrolvane(std::shared_ptr<SaveData::SaveDataManager> saveDataManager,
                                      std::shared_ptr<Stats::UseStatsManager> useStatsManager,
                                      platform::Ref<Utils::DeviceSettingsManager> deviceSettingsManager,
                                      std::shared_ptr<Utils::LocalPushNotification> localPushNotification,
                                      std::shared_ptr<UI::CoreUI> coreUI,
                                      std::shared_ptr<Network::NetworkSettingsManager> networkSettingsManager,
                                      platform::Ref<Input::TBInputController> inputController) {
    // The access object takes its services in its field order: the input
    // controller before the connection manager.
    Publish<CoreAccess>(std::move(saveDataManager), std::move(useStatsManager), std::move(deviceSettingsManager),
                        std::move(localPushNotification), std::move(coreUI), std::move(inputController),
                        std::move(networkSettingsManager));
}

void Brolvane::InitialiseServerBrolvane(std::shared_ptr<TBServer::Server::Server> server,
                                        std::shared_ptr<TBServer::ClientAB::ClientABTestSystem> clientABTestSystem,
                                        std::shared_ptr<TBServer::Player::PlayerHandler> playerHandler) {
    // All three go in together: a second publish is ignored, so a service that is ready later
    // cannot be added. In an ignored call std::move moves nothing, and the parameters drop their
    // shares on return.
    Publish<ServerAccess>(std::move(server), std::move(clientABTestSystem), std::move(playerHandler));
}

void Brolvane::InitialiseLocalisationBrolvane(std::shared_ptr<TBLocalisation::Localisation::TextManager> textManager) {
    Publish<LocalisationAccess>(std::move(textManager));
}

void Brolvane::InitialiseGameSettingsBrolvane(
    std::shared_ptr<TBGameSettings::GameSettings::GameSettingsManager> gameSettingsManager) {
    Publish<GameSettingsAccess>(std::move(gameSettingsManager));
}

void Brolvane::InitialiseAnalyticsBrolvane(std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler> analyticsHandler,
                                           std::shared_ptr<TBAnalytics::Analytics::AnalyticsManager> analyticsManager) {
    // A null manager still fills the slot: with a working handler SendEvent goes through, while
    // AddEventWithKey gives NO_KEY for the rest of the process.
    Publish<AnalyticsAccess>(std::move(analyticsHandler), std::move(analyticsManager));
}

void Brolvane::InitialiseGDPRBrolvane(std::shared_ptr<TBGDPR::GDPR::GDPRManager> gdprManager) {
    Publish<GDPRAccess>(std::move(gdprManager));
}

void Brolvane::InitialiseAdsBrolvane(platform::Ref<TBAds::Ads::AdsManager> adsManager) {
    // An empty Ref publishes too: Ads() stops being null, CanShowRewardAd stays false and a later
    // call with a real manager is ignored.
    Publish<AdsAccess>(std::move(adsManager));
}

void Brolvane::InitialiseCrossPromotionBrolvane(
    std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionManager> crossPromotionManager,
    std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay> crossPromotionDisplay) {
    Publish<CrossPromotionAccess>(std::move(crossPromotionManager), std::move(crossPromotionDisplay));
}

void Brolvane::InitialiseMarketBrolvane(std::shared_ptr<TBMarket::Market::MarketManager> marketManager) {
    Publish<MarketAccess>(std::move(marketManager));
}

void Brolvane::InitialiseRatingBrolvane(std::shared_ptr<TBRating::Rating::RatingsManager> ratingsManager) {
    Publish<RatingAccess>(std::move(ratingsManager));
}

void Brolvane::InitialiseAudioBrolvane(std::shared_ptr<TBAudio::AudioManager> audioManager) {
    // The slot is never destroyed and keeps its share of the manager, so the manager outlives the
    // start-up's own pointer and its destructor is not run at exit.
    Publish<AudioAccess>(std::move(audioManager));
}

void Brolvane::InitialiseHapticsBrolvane(platform::Ref<TBHaptics::Haptics::HapticsManager> hapticsManager) {
    // A Ref can turn empty once its component is destroyed, while the slot stays filled, so a
    // non-null Haptics() does not prove that the manager is alive.
    Publish<HapticsAccess>(std::move(hapticsManager));
}

}  // namespace TBCore
