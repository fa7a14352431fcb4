// The services and types the access objects hold or pass along, declared
// only: each access object stores them and answers its absent-service value
// until a service's header is included in the access object's source.
#pragma once

// Callers build and read these, so they come whole.
#include "core/audio/AudioClipReference.h"
#include "core/audio/AudioSoundList.h"

namespace platform {
class Canvas;
class Transform;
}  // namespace platform

namespace TBCore::SaveData {
class SaveDataManager;
}
namespace TBCore::Stats {
class UseStatsManager;
}
namespace TBCore::Utils {
class DeviceSettingsManager;
class LocalPushNotification;
}  // namespace TBCore::Utils
namespace TBCore::UI {
class CoreUI;
}
namespace TBCore::Input {
class TBInputController;
}
namespace TBCore::Network {
class NetworkSettingsManager;
}

namespace TBServer::Server {
class Server;
class Request;
class ResponseObjectHandler;
}  // namespace TBServer::Server
namespace TBServer::ClientAB {
class ClientABTestSystem;
}
namespace TBServer::Player {
class PlayerHandler;
}
namespace TBServer::Requests {
class Product;
}

namespace TBLocalisation::Localisation {
class TextManager;
}

namespace TBGameSettings::GameSettings {
class GameSettingsManager;
class GameSettings;
}  // namespace TBGameSettings::GameSettings

namespace TBGDPR::GDPR {
class GDPRManager;
}

namespace TBAudio {
class AudioManager;
}

namespace TBHaptics::Haptics {
class HapticsManager;
}

namespace TBRating::Rating {
class RatingsManager;
}
namespace TBAds::Ads {
class AdsManager;
}
namespace TBAnalytics::Analytics {
class AnalyticsHandler;
class AnalyticsManager;
}  // namespace TBAnalytics::Analytics
namespace TBCrossPromotion::CrossPromotion {
class CrossPromotionManager;
class CrossPromotionDisplay;
}  // namespace TBCrossPromotion::CrossPromotion
namespace TBMarket::Market {
class MarketManager;
}
