// The framework's groups of the settings document: plain records of the
// values that tune the framework's services. Each constructor sets the
// defaults a group keeps for every key a fetched copy leaves out. No key is
// uploadable: these only travel from the back end to the client.
#pragma once

#include <cstdint>
#include <memory>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectBase.h"

namespace TBGameSettings::GameSettings {

using TBServer::Requests::FieldTable;
using TBServer::Requests::ServerArray;
using TBServer::Requests::ServerObjectBase;
using TBServer::Requests::ServerString;

class WebImageSettings : public ServerObjectBase {
public:
    int64_t imageCacheTimeout = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class PushNotificationInfo : public ServerObjectBase {
public:
    int64_t timeInMilliSeconds = 0;
    ServerString title;
    ServerString message;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class PushNotificationSettings : public ServerObjectBase {
public:
    bool registerForNotifications = false;
    int32_t bootsRequired = 0;
    int32_t sessionsRequired = 0;
    int32_t playsRequired = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class Links : public ServerObjectBase {
public:
    ServerString appstoreIOSURL;
    ServerString appstoreAndroidURL;
    ServerString publishingLink;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class ForceConnectionSettings : public ServerObjectBase {
public:
    int32_t showAfterXBoots = 0;
    int32_t showAfterXSessions = 0;
    int32_t showAfterXGames = 0;
    bool enabled = false;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class CrossPromotionSettings : public ServerObjectBase {
public:
    int64_t maxAdDownloadTime = 0;
    // Sent as "imageBackupDisplayTime".
    int64_t ambientImageBackupDisplayTime = 0;
    bool noAdsGivesBootAds = false;
    int64_t videoCacheExpireTime = 0;
    // The largest cross-promotion video download kept; not positive: the
    // cache's own limit.
    int64_t maxVideoDownloadBytes = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class RatingsSettings : public ServerObjectBase {
public:
    bool iosNative = true;
    bool iosEnabled = false;
    bool androidEnabled = false;
    int32_t ratingReviewThreshold = 4;
    int32_t showAfterXGames = 2;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class MutationHistorySettings : public ServerObjectBase {
public:
    int32_t defaultTimeOut = 10;
    int32_t defaultPositiveMutationsCount = 10;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class SubscriptionSettings : public ServerObjectBase {
public:
    ServerString subscriptionProductClientIDWeekly;
    ServerString subscriptionProductClientIDMonthly;
    ServerString subscriptionInventoryItemClientID;
    bool subscriptionEnabledIOS = false;
    bool subscriptionEnabledAndroid = false;
    int32_t firstShowAfterXBoots = 0;
    int32_t firstShowAfterXGames = 0;
    int32_t loopShowAfterXBoots = 0;
    int32_t loopShowAfterXGames = 0;
    ServerString privacyAndTermsLink;
    int32_t trialPeriodLength = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class AnalyticsSamplingSettings : public ServerObjectBase {
public:
    // One allow or deny list of events for some providers.
    class List : public ServerObjectBase {
    public:
        bool isWhiteList = false;
        ServerArray<ServerString> providers;
        ServerArray<ServerString> events;

        static const FieldTable& Fields();
        const FieldTable& GetFields() const override { return Fields(); }
    };

    ServerArray<ServerString> drelkMandatoryEvents;
    ServerArray<std::shared_ptr<List>> samplingLists;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class FirehoseSettings : public ServerObjectBase {
public:
    bool enabled = false;
    int32_t countToSend = 0;
    ServerString streamName;
    ServerString cognitoIdentityPoolID;
    ServerString cognitoRegion;
    ServerString apiEndPoint;
    // The stream service's own address; none: records cannot be put.
    ServerString streamEndPoint;
    // The most record bytes (data and partition keys) one request carries;
    // a value that is not positive reads as the default.
    static constexpr int32_t DEFAULT_MAX_REQUEST_BYTES = 4 * 1024 * 1024;
    int32_t maxRequestBytes = DEFAULT_MAX_REQUEST_BYTES;
    // The most records kept parked; beyond it the oldest go. A value that is
    // not positive reads as the default.
    static constexpr int32_t DEFAULT_MAX_PARKED_RECORDS = 2000;
    int32_t maxParkedRecords = DEFAULT_MAX_PARKED_RECORDS;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class GDPR : public ServerObjectBase {
public:
    GDPR();

    bool enabled = false;
    bool allowNoConsent = false;
    // Upper-case region codes; a fetched list replaces the default whole.
    ServerArray<ServerString> euCountries;
    bool useAltText = false;
    bool nativeRating = false;
    bool useOneTapGDPRPopUp = false;
    int32_t showGDPRReminderEveryX = 2;
    bool isReminderLocationTopOfScreen = false;
    bool isReminderLocationMiddleOfScreen = false;
    bool isGDPRReminderAutoClose = false;
    float gdprAutoCloseTimer = 0.0f;
    float interstitialGlobalCoolDownNoConsentMultiplier = 1.0f;
    ServerString privacyPolicyLink;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class InterstitialLocation : public ServerObjectBase {
public:
    ServerString location;
    bool canShow = false;
    int64_t cooldown = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class RewardAdBlockerSettings : public ServerObjectBase {
public:
    bool enabled = false;
    int64_t duration = 0;
    int64_t overtimeToKill = 0;
    int64_t retryInterval = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class AdSettings : public ServerObjectBase {
public:
    int64_t interstitialGlobalCoolDown = 0;
    int64_t rewardAdInterstitialCooldown = 0;
    int64_t firstTimeInterstitialStartDelay = 0;
    int64_t interstitialStartDelay = 0;
    int64_t bannerCountUpTime = 0;
    bool regularBannersEnabled = true;
    bool rectangularBannersEnabled = false;
    ServerArray<std::shared_ptr<InterstitialLocation>> interstitialLocationSettings;
    std::shared_ptr<RewardAdBlockerSettings> rewardAdBlockerSettings;
    // Real-time ms after which a network interstitial that never reported
    // its end is ended; a value that is not positive reads as the default.
    static constexpr int64_t DEFAULT_INTERSTITIAL_TIME_OUT = 30000;
    int64_t interstitialTimeOut = DEFAULT_INTERSTITIAL_TIME_OUT;
    // The longest wait, in ms, before a failed advert load is retried (the
    // waits double up to it); a value that is not positive reads as the default.
    static constexpr int64_t DEFAULT_AD_RELOAD_WAIT_CAP = 80000;
    int64_t adReloadWaitCap = DEFAULT_AD_RELOAD_WAIT_CAP;

    int64_t GetInterstitialTimeOut() const {
        return interstitialTimeOut > 0 ? interstitialTimeOut : DEFAULT_INTERSTITIAL_TIME_OUT;
    }
    int64_t GetAdReloadWaitCap() const { return adReloadWaitCap > 0 ? adReloadWaitCap : DEFAULT_AD_RELOAD_WAIT_CAP; }

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// Provider names in order of preference, one list per advert kind.
class AdPlacementProviderWaterfall : public ServerObjectBase {
public:
    ServerArray<ServerString> interstitial;
    ServerArray<ServerString> playable;
    ServerArray<ServerString> reward;
    ServerArray<ServerString> banner;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class MarketSettings : public ServerObjectBase {
public:
    ServerString noAdsClientID;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class DrelkSettings : public ServerObjectBase {
public:
    ServerString productCodeForLocaleIOS;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace TBGameSettings::GameSettings
