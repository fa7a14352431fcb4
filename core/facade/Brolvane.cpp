#include "core/facade/Brolvane.h"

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

namespace {

// Stores a new access object when the slot is still empty; the first one
// published stays for the process.
template <class Access, class... Services>
void Publish(std::unique_ptr<Access>& slot, Services&&... services) {
    if (slot != nullptr) return;
    slot = std::make_unique<Access>(std::forward<Services>(services)...);
}

}  // namespace

Brolvane::Brolvane() = default;
Brolvane::~Brolvane() = default;

Brolvane& Brolvane::Instance() {
    // Never destroyed: services and exit-time code may still reach it.
    static Events::NeverDestroyed<Brolvane> s_instance;
    return s_instance.Get();
}

Brolvane::AdsAccess* Brolvane::Ads() { return Instance().m_adsAccess.get(); }
Brolvane::AnalyticsAccess* Brolvane::Analytics() { return Instance().m_analyticsAccess.get(); }
Brolvane::AudioAccess* Brolvane::Audio() { return Instance().m_audioAccess.get(); }
Brolvane::CoreAccess* Brolvane::Core() { return Instance().m_coreAccess.get(); }
Brolvane::CrossPromotionAccess* Brolvane::CrossPromotion() { return Instance().m_crossPromotionAccess.get(); }
Brolvane::GameSettingsAccess* Brolvane::GameSettings() { return Instance().m_gameSettingsAccess.get(); }
Brolvane::GDPRAccess* Brolvane::GDPR() { return Instance().m_gdprAccess.get(); }
Brolvane::HapticsAccess* Brolvane::Haptics() { return Instance().m_hapticsAccess.get(); }
Brolvane::LocalisationAccess* Brolvane::Localisation() { return Instance().m_localisationAccess.get(); }
Brolvane::MarketAccess* Brolvane::Market() { return Instance().m_marketAccess.get(); }
Brolvane::RatingAccess* Brolvane::Rating() { return Instance().m_ratingAccess.get(); }
Brolvane::ServerAccess* Brolvane::Server() { return Instance().m_serverAccess.get(); }

void Brolvane::InitialiseCoreBrolvane(std::shared_ptr<SaveData::SaveDataManager> saveDataManager,
                                      std::shared_ptr<Stats::UseStatsManager> useStatsManager,
                                      platform::Ref<Utils::DeviceSettingsManager> deviceSettingsManager,
                                      std::shared_ptr<Utils::LocalPushNotification> localPushNotification,
                                      std::shared_ptr<UI::CoreUI> coreUI,
                                      std::shared_ptr<Network::NetworkSettingsManager> networkSettingsManager,
                                      platform::Ref<Input::TBInputController> inputController) {
    // The access object takes its services in its field order: the input
    // controller before the connection manager.
    Publish(Instance().m_coreAccess, std::move(saveDataManager), std::move(useStatsManager),
            std::move(deviceSettingsManager), std::move(localPushNotification), std::move(coreUI),
            std::move(inputController), std::move(networkSettingsManager));
}

void Brolvane::InitialiseServerBrolvane(std::shared_ptr<TBServer::Server::Server> server,
                                        std::shared_ptr<TBServer::ClientAB::ClientABTestSystem> clientABTestSystem,
                                        std::shared_ptr<TBServer::Player::PlayerHandler> playerHandler) {
    Publish(Instance().m_serverAccess, std::move(server), std::move(clientABTestSystem), std::move(playerHandler));
}

void Brolvane::InitialiseLocalisationBrolvane(std::shared_ptr<TBLocalisation::Localisation::TextManager> textManager) {
    Publish(Instance().m_localisationAccess, std::move(textManager));
}

void Brolvane::InitialiseGameSettingsBrolvane(
    std::shared_ptr<TBGameSettings::GameSettings::GameSettingsManager> gameSettingsManager) {
    Publish(Instance().m_gameSettingsAccess, std::move(gameSettingsManager));
}

void Brolvane::InitialiseAnalyticsBrolvane(std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler> analyticsHandler,
                                           std::shared_ptr<TBAnalytics::Analytics::AnalyticsManager> analyticsManager) {
    Publish(Instance().m_analyticsAccess, std::move(analyticsHandler), std::move(analyticsManager));
}

void Brolvane::InitialiseGDPRBrolvane(std::shared_ptr<TBGDPR::GDPR::GDPRManager> gdprManager) {
    Publish(Instance().m_gdprAccess, std::move(gdprManager));
}

void Brolvane::InitialiseAdsBrolvane(platform::Ref<TBAds::Ads::AdsManager> adsManager) {
    Publish(Instance().m_adsAccess, std::move(adsManager));
}

void Brolvane::InitialiseCrossPromotionBrolvane(
    std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionManager> crossPromotionManager,
    std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay> crossPromotionDisplay) {
    Publish(Instance().m_crossPromotionAccess, std::move(crossPromotionManager), std::move(crossPromotionDisplay));
}

void Brolvane::InitialiseMarketBrolvane(std::shared_ptr<TBMarket::Market::MarketManager> marketManager) {
    Publish(Instance().m_marketAccess, std::move(marketManager));
}

void Brolvane::InitialiseRatingBrolvane(std::shared_ptr<TBRating::Rating::RatingsManager> ratingsManager) {
    Publish(Instance().m_ratingAccess, std::move(ratingsManager));
}

void Brolvane::InitialiseAudioBrolvane(std::shared_ptr<TBAudio::AudioManager> audioManager) {
    Publish(Instance().m_audioAccess, std::move(audioManager));
}

void Brolvane::InitialiseHapticsBrolvane(platform::Ref<TBHaptics::Haptics::HapticsManager> hapticsManager) {
    Publish(Instance().m_hapticsAccess, std::move(hapticsManager));
}

}  // namespace TBCore
