/*
 * Holds the built-in settings as one JSON text and turns it into a GameSettings object. Register
 * stores the text under RESOURCE_PATH; Load fetches it from there, so Register has to run first.
 * Load tries the direct field reader and, when that yields nothing, decodes the text into a JSON
 * tree and parses the tree instead. FillInterface hands the loaded asset to the scene's interface.
 * Text bypasses the resources and shows the constant itself.
 */
#include "content/configs/GameSettingsConfig.h"

#include <string>

#include "core/utils/json/JsonSerializer.h"
#include "platform/frame/Log.h"
#include "platform/objects/Resources.h"
#include "server/objects/FieldText.h"
#include "settings/interface/GameSettingsInterface.h"
#include "settings/interface/GameSettingsScriptable.h"

namespace Content {

namespace {

// Playable start values; later tuning comes from the back end.
constexpr std::string_view kDocument = R"json({
  "object_id": "settings",
  "object_type": "game",
  "updated_on": 0,
  "gameID": "quillhaven",
  "abGroup": "default",
  "webImageSettings": {"imageCacheTimeout": 259200000},
  "pushNotificationInfos": [
    {"timeInMilliSeconds": 86400000, "title": "Notifications.ComeBackTitle", "message": "Notifications.ComeBackMessage"}
  ],
  "pushNotificationSettings": {"registerForNotifications": true, "bootsRequired": 1, "sessionsRequired": 1,
                               "playsRequired": 1},
  "links": {"appstoreAndroidURL": "market://details?id=com.quillhaven.trains",
            "publishingLink": "https://quillhaven.example/games"},
  "forceConnectionSettings": {"enabled": false, "showAfterXBoots": 3, "showAfterXSessions": 3, "showAfterXGames": 10},
  "crossPromotionGlobalSettings": {"maxAdDownloadTime": 10000, "imageBackupDisplayTime": 5000,
                                   "noAdsGivesBootAds": false, "videoCacheExpireTime": 259200000},
  "ratingsSettings": {"iosNative": true, "iosEnabled": false, "androidEnabled": true, "ratingReviewThreshold": 4,
                      "showAfterXGames": 5},
  "mutationHistorySettings": {"defaultTimeOut": 10000, "defaultPositiveMutationsCount": 10},
  "subscriptionSettings": {"subscriptionEnabledIOS": false, "subscriptionEnabledAndroid": false,
                           "subscriptionProductClientIDWeekly": "subscription_weekly",
                           "subscriptionProductClientIDMonthly": "subscription_monthly",
                           "subscriptionInventoryItemClientID": "subscription",
                           "firstShowAfterXBoots": 3, "loopShowAfterXBoots": 2,
                           "firstShowAfterXGames": 5, "loopShowAfterXGames": 10,
                           "privacyAndTermsLink": "https://quillhaven.example/terms", "trialPeriodLength": 3},
  "analyticsSampling": {"drelkMandatoryEvents": [], "samplingLists": []},
  "firehoseSettings": {"enabled": true, "countToSend": 20, "streamName": "quillhaven-events",
                       "cognitoIdentityPoolID": "", "cognitoRegion": "", "apiEndPoint": "", "streamEndPoint": "",
                       "maxRequestBytes": 4194304, "maxParkedRecords": 2000},
  "gdpr": {"enabled": true, "allowNoConsent": true, "interstitialGlobalCoolDownNoConsentMultiplier": 1.0,
           "privacyPolicyLink": "https://quillhaven.example/privacy"},
  "adSettings": {
    "interstitialGlobalCoolDown": 90000,
    "rewardAdInterstitialCooldown": 60000,
    "firstTimeInterstitialStartDelay": 180000,
    "interstitialStartDelay": 60000,
    "bannerCountUpTime": 0,
    "regularBannersEnabled": true,
    "rectangularBannersEnabled": false,
    "interstitialLocationSettings": [
      {"location": "before_results", "canShow": false, "cooldown": 0},
      {"location": "after_results", "canShow": true, "cooldown": 90000}
    ],
    "rewardAdBlockerSettings": {"enabled": true, "duration": 5000, "overtimeToKill": 2000, "retryInterval": 500},
    "interstitialTimeOut": 30000,
    "adReloadWaitCap": 80000
  },
  "adPlacementProviderWaterfall": {"interstitial": ["IronSource"], "playable": ["IronSource"],
                                   "reward": ["IronSource"], "banner": ["IronSource"]},
  "marketSettings": {"noAdsClientID": "no_ads"},
  "drelkSettings": {},
  "gameplaySettings": {
    "showNoAds": true,
    "prizeBoxSettings": {"enabled": true, "giveKeyEveryX": 3, "prizeOrder": [50, 75, 100, 150, 200],
                         "cosmeticUnlockOrder": [1, 0, 0], "adLocation": "prize_box_more_keys",
                         "timeBeforeNoThanksAppears": 2000, "forceCosmeticAfterX": 3, "repeatLastXPrizeOrder": 2,
                         "repeatLastCosmeticUnlockOrder": 3, "prizeOrderScalar": 1.0},
    "cosmeticSettings": {"unlockEveryLevel": 3,
                         "cosmeticOrder": [{"clientID": "train_classic", "order": 0}, {"clientID": "train_crimson", "order": 1},
                                           {"clientID": "train_azure", "order": 2}, {"clientID": "train_sunrise", "order": 3},
                                           {"clientID": "train_midnight", "order": 4}, {"clientID": "train_golden", "order": 5}]},
    "progressRewardSettings": {"progressTowardsRewardDefault": 25, "fillLerpTime": 1000, "isEnabled": true,
                               "useRewardAd": true, "adLocation": "progress_reward", "timeBeforeNoThanksShown": 2000},
    "outOfFuelSpeedThreshold": 5.0,
    "timeBeforeClaimAppearsLose": 1500,
    "timeBeforeClaimAppearsWin": 1500,
    "forceTripleOnLevelWin": false,
    "repeatLastXLevels": 5,
    "havePassengers": true,
    "numPassengersPerCarriage": 4,
    "minPassengers": 4,
    "maxPassengers": 16,
    "giveAwayTrainsEveryXEnabled": false,
    "skipChestOnProgress": false
  },
  "upgrades": {
    "object_id": "upgrades",
    "updated_on": 0,
    "fuelSettings": {
      "costFormat": "UpgradeButtons.Cost", "benefitFormat": "UpgradeButtons.FuelBenefit", "upgradeName": "Upgrades.Fuel",
      "cost": {"exponential": true, "quadratic": false, "initialValue": 100, "increaseValue": 1.15,
               "numberOfUpgradesUnaffordableBeforeFreeOffer": 3, "videoRewardAdLocation": "upgrade_fuel_free",
               "gamesPlayedThisBootBeforeAdsOffered": 2, "adPersistsWhenIgnored": false,
               "attemptsWhilstAvailableBeforeUpgradeHint": 3},
      "value": {"exponential": false, "quadratic": false, "initialValue": 100.0, "increaseValue": 15.0},
      "levelCapSettings": {"isCapped": true, "cappedInternal": false, "maxLevel": 50},
      "freeUpgradeAfterUpgrading": false,
      "order": 0
    },
    "powerSettings": {
      "costFormat": "UpgradeButtons.Cost", "benefitFormat": "UpgradeButtons.PowerBenefit", "upgradeName": "Upgrades.Power",
      "cost": {"exponential": true, "quadratic": false, "initialValue": 100, "increaseValue": 1.15,
               "numberOfUpgradesUnaffordableBeforeFreeOffer": 3, "videoRewardAdLocation": "upgrade_power_free",
               "gamesPlayedThisBootBeforeAdsOffered": 2, "adPersistsWhenIgnored": false,
               "attemptsWhilstAvailableBeforeUpgradeHint": 3},
      "value": {"exponential": false, "quadratic": false, "initialValue": 20.0, "increaseValue": 1.5},
      "levelCapSettings": {"isCapped": true, "cappedInternal": false, "maxLevel": 50},
      "freeUpgradeAfterUpgrading": false,
      "order": 1
    },
    "offlineUpgradeSettings": {
      "costFormat": "UpgradeButtons.Cost", "benefitFormat": "UpgradeButtons.OfflineBenefit", "upgradeName": "Upgrades.OfflineEarnings",
      "cost": {"exponential": true, "quadratic": false, "initialValue": 150, "increaseValue": 1.2,
               "numberOfUpgradesUnaffordableBeforeFreeOffer": -1, "gamesPlayedThisBootBeforeAdsOffered": 0,
               "adPersistsWhenIgnored": false, "attemptsWhilstAvailableBeforeUpgradeHint": -1},
      "value": {"exponential": false, "quadratic": false, "initialValue": 1.0, "increaseValue": 1.0},
      "levelCapSettings": {"isCapped": true, "cappedInternal": false, "maxLevel": 30},
      "minTimeAway": 300000,
      "maxTimeAway": 28800000,
      "freeUpgradeAfterUpgrading": false,
      "order": 2
    }
  },
  "trainSettings": {
    "derailingActive": true,
    "friction": 0.45,
    "staticFriction": 2.0,
    "gravityMultiplier": 4.0,
    "crawlSpeed": 2.0,
    "rateOfFuelBurn": 4.0,
    "fuelPerCarriage": 40.0,
    "skiddingAccelerationMin": 30.0,
    "skiddingAccelerationMax": 50.0,
    "minAccTimeBeforeFallOff": 0.5,
    "warningRange": 0.4,
    "warningMaxCurvature": 1.5,
    "lowFuelLevel": 20.0,
    "stationStopOffset": 2.0,
    "tiltMinCentripetalAcc": 30.0,
    "tiltMaxAngle": 12.0,
    "tiltMultiplier": 0.6,
    "hapticsMinChuffRate": 0.5,
    "hapticsMaxChuffRate": 4.0,
    "hapticsMaxChuffRateSpeed": 20.0
  },
  "cameraSettings": {
    "centeringTime": 0.5,
    "cameraHeight": 1.0,
    "elevationLimitDamp": 0.08,
    "limitAngleRange": 0.6,
    "limitDamp": 1.0,
    "lookAtOffset": 4.0,
    "lookAheadOffset": 20.0,
    "fullDistanceFromTarget": 62.0,
    "defaultElevationAngle": 25.457
  },
  "economySettings": {"percentageWhenLost": 0.5, "levelCoinValueBase": 100.0, "levelCoinValueInc": 10.0},
  "offlineEarningsVideoRewardButton": {"adLocationDouble": "offline_earnings_double",
                                       "adLocationTriple": "offline_earnings_triple", "earningsType": "offline",
                                       "ignoreDoubleTargetShowTriple": 3, "collectButtonDelayTime": 2,
                                       "doubleTripleButtonDelayTime": 0, "resetDoubleIgnoreCount": true},
  "gameOverVideoRewardButton": {"adLocationDouble": "results_double", "adLocationTriple": "results_triple",
                                "earningsType": "results", "ignoreDoubleTargetShowTriple": 3,
                                "collectButtonDelayTime": 2, "doubleTripleButtonDelayTime": 0,
                                "resetDoubleIgnoreCount": true},
  "tutorialSettings": {"tutorialLevel": "level_1", "persistantTutorial": true, "staticTutorial": true,
                       "animatedTutorial": false, "tutorialFriction": 0.2, "tutorialGravityMultiplier": 5.0},
  "seasonSettings": {"seasonOrder": [1, 2, 3, 0]},
  "projectPushNotificationSettings": {
    "maxOfflineEarnings": {"timeInMilliSeconds": 28800000, "title": "Notifications.OfflineEarningsTitle",
                           "message": "Notifications.OfflineEarningsMessage"}
  }
})json";

using TBGameSettings::GameSettings::GameSettings;

// Read straight from the text into the settings, as an answer's documents
// are; none when the direct reader declines the text.
std::shared_ptr<GameSettings> ReadDirectly(std::string_view text) {
    using TBServer::Requests::FieldTextReader;
    // The reader reports text it can't handle by throwing, possibly deep inside ParseResponse. The
    // try block therefore covers the whole read, from building the reader to the end check, and
    // turns a refusal at any of these points into the same null result.
    try {
        FieldTextReader in(text);
        // The document has to open with a table. An array or a bare value, such as [1, 2] or 5, is
        // turned away here before any settings object is made, and Load then gives the text its
        // second chance.
        if (in.Next() != FieldTextReader::Kind::Table) return nullptr;
        // Made inside the attempt and returned only after the last check. If the parse stops
        // halfway, the half-filled object is dropped with the exception and the caller never sees
        // it.
        auto settings = std::make_shared<GameSettings>();
        settings->ParseResponse(in);
        // ParseResponse has consumed the table by now, so this looks at what follows its closing
        // brace. It has to come before the return, or a document with extra text behind it would
        // pass as a good one.
        in.ExpectEnd();
        return settings;
    } catch (const TBServer::Requests::TextDeclined&) {
        // A refusal is not logged, because it is not yet a failure: Load goes on to the JSON
        // decoder and reports an error only if that fails too. Other exception types are not
        // caught here and pass through to Load's caller.
        return nullptr;
    }
}

}  // namespace

// Registers a copy of the text without checking it, so a mistake in the document comes to light in
// Load. Some figures in it are written twice and have to be kept in step by hand: 28800000
// milliseconds, which is eight hours, is both the time of the maxOfflineEarnings notification and
// the maxTimeAway of the offline upgrade.
void GameSettingsConfig::Register() { platform::Resources::RegisterText(RESOURCE_PATH, std::string(kDocument)); }

// Gives the compiled-in constant, not what the resources hold under RESOURCE_PATH. It works before
// Register has run, and the view needs no owner because the text is static.
std::string_view GameSettingsConfig::Text() { return kDocument; }

// The returned pointer is never null; what can be missing is the gameSettings inside it, so
// callers test that member. Each call builds a new asset and parses the text again, which means
// two callers don't share one settings object and a change made through one result does not show
// in the other.
std::shared_ptr<GameSettingsScriptable> GameSettingsConfig::Load() {
    auto asset = std::make_shared<GameSettingsScriptable>();
    // Read back through the resources instead of from kDocument, so the text parsed is whatever is
    // registered under the path at this moment.
    const std::optional<std::string> text = platform::Resources::LoadText(RESOURCE_PATH);
    // A missing text is passed over without a log line, unlike a text that is present but can't be
    // read.
    if (!text) return asset;
    asset->gameSettings = ReadDirectly(*text);
    // The usual way out: the direct read succeeded and no JSON tree is built. From here on
    // gameSettings is null, and it stays null unless the second read succeeds.
    if (asset->gameSettings != nullptr) return asset;
    bool decoded = false;
    // The table below is reached through this value, so the value is kept as a named local until
    // ParseResponse has finished with it.
    const TBCore::Utils::JsonValue value = TBCore::Utils::JsonSerializer::JsonDecode(*text, decoded);
    const TBCore::Utils::JsonTable* table = value.AsTable();
    // Two different failures meet here. Broken JSON leaves decoded false, while a sound document
    // of another shape, such as [1, 2], decodes well but has no table. Both are logged and give
    // back the asset without settings, so start-up can go on and decide for itself.
    if (!decoded || table == nullptr) {
        platform::Log::Error("GameSettingsConfig: the built-in settings document is not a JSON object");
        return asset;
    }
    // Starts from a fresh object, since the first attempt left nothing to build on. It is stored
    // in the asset before it is parsed, so the parse fills the object the caller will receive.
    asset->gameSettings = std::make_shared<GameSettings>();
    asset->gameSettings->ParseResponse(*table, true);
    return asset;
}

// Replaces whatever asset the interface held before. The interface always gets an asset, but its
// document may be null when the text was missing or unreadable, and that case is not reported to
// the caller.
void GameSettingsConfig::FillInterface(TBGameSettings::Interface::GameSettingsInterface& gameSettingsInterface) {
    gameSettingsInterface.m_gameSettingsScriptable = Load();
}

}  // namespace Content
