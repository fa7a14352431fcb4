// The remote settings document: every tunable of the game and the framework
// as one server document of object type "game", kept by the cache under the
// id "settings". Readers share the current document and read its groups at
// the moment of use; any group may be null except ratingsSettings and gdpr.
// The game's groups are nested classes, defined below the document.
#pragma once

#include <cstdint>
#include <memory>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"

namespace TBGameSettings::GameSettings {

using TBServer::Requests::ServerObjectDocument;

// Adding a setting takes two edits: the member here and its MapField entry in the key list of its
// half. A member without an entry is not part of the table that Fields returns, so it keeps the
// value the constructor gave it.
class GameSettings : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "game";
    static constexpr const char* OBJECT_ID = "settings";

    // Declared ahead so that the shared pointers below can name the groups before their
    // definitions. A shared_ptr may point to an incomplete type, but code that creates a group or
    // reads its fields needs the full class further down.
    class GameplaySettings;
    class PrizeBoxSettings;
    class CosmeticSettings;
    class ProgressRewardSettings;
    class Upgrades;
    class UpgradeSettings;
    class TrainSettings;
    class CameraSettings;
    class EconomySettings;
    class VideoRewardButtonSettings;
    class TutorialSettings;
    class SeasonSettings;
    class ProjectPushNotificationSettings;

    // Sets the group name to "default" and creates ratingsSettings and gdpr; the other group
    // pointers start null.
    GameSettings();

    // The game's half.
    std::shared_ptr<Upgrades> upgrades;
    // Holds further groups of its own, which may be null even when this pointer is not, so each
    // level needs its own check.
    std::shared_ptr<GameplaySettings> gameplaySettings;
    std::shared_ptr<TrainSettings> trainSettings;
    std::shared_ptr<CameraSettings> cameraSettings;
    std::shared_ptr<EconomySettings> economySettings;
    // The two video reward buttons share a type but not an object, so each has its own ad
    // locations and delays.
    std::shared_ptr<VideoRewardButtonSettings> gameOverVideoRewardButton;
    std::shared_ptr<VideoRewardButtonSettings> offlineEarningsVideoRewardButton;
    std::shared_ptr<TutorialSettings> tutorialSettings;
    std::shared_ptr<SeasonSettings> seasonSettings;
    std::shared_ptr<ProjectPushNotificationSettings> projectPushNotificationSettings;

    // The framework's half.
    ServerString gameID;
    // Reads "default" until a document brings another value.
    ServerString abGroup;
    std::shared_ptr<WebImageSettings> webImageSettings;
    ServerArray<std::shared_ptr<PushNotificationInfo>> pushNotificationInfos;
    std::shared_ptr<PushNotificationSettings> pushNotificationSettings;
    std::shared_ptr<Links> links;
    std::shared_ptr<ForceConnectionSettings> forceConnectionSettings;
    // When present it hides forceConnectionSettings completely. Readers go through
    // GameSettingsExtensions, which makes that choice, instead of taking either member directly.
    std::shared_ptr<ForceConnectionSettings> forceConnectionSettingsAndroid;
    // Sent as "crossPromotionGlobalSettings".
    std::shared_ptr<CrossPromotionSettings> crossPromotionSettings;
    // Created by the constructor, so it can be read before the first fetch.
    std::shared_ptr<RatingsSettings> ratingsSettings;
    std::shared_ptr<MutationHistorySettings> mutationHistorySettings;
    // MarketExtension reads the Android flag from it and answers false when it is null.
    std::shared_ptr<SubscriptionSettings> subscriptionSettings;
    // Sent as "analyticsSampling".
    std::shared_ptr<AnalyticsSamplingSettings> analitycsSamplingSettings;
    std::shared_ptr<FirehoseSettings> firehoseSettings;
    std::shared_ptr<GDPR> gdpr;
    std::shared_ptr<AdSettings> adSettings;
    // Takes precedence over adSettings in GetAdSettings; fields are not mixed between the two.
    std::shared_ptr<AdSettings> adSettingsAndroid;
    std::shared_ptr<AdPlacementProviderWaterfall> adPlacementProviderWaterfall;
    // Chosen over the plain waterfall by GameSettingsExtensions, in the same way as the connection
    // group.
    std::shared_ptr<AdPlacementProviderWaterfall> adPlacementProviderWaterfallAndroid;
    std::shared_ptr<MarketSettings> marketSettings;
    std::shared_ptr<DrelkSettings> drelkSettings;

    // The document keys, the framework's keys, then the game's.
    static const FieldTable& Fields();
    // Lets code that holds only a base reference reach the table of the actual class. A derived
    // class that adds keys needs its own override, or its parent's table would be used and the new
    // keys missed.
    const FieldTable& GetFields() const override { return Fields(); }

    // Only a document of this game that was updated strictly later than the
    // cached one replaces it.
    bool IsNewer(const ServerObjectBase* cached) const override;

    // The Android group whole when present, else the plain one; may be null.
    std::shared_ptr<AdSettings> GetAdSettings() const;

protected:
    // Takes the game id too, so that the cache can judge a copy before the
    // rest is filled.
    void ParseResponePartial(const TBCore::Utils::JsonTable& responseData, bool initEmptyArrays) override;
};

// A fresh group is disabled. Since the flag lives inside the group, a reader has to test the
// pointer before it can test enabled.
class GameSettings::PrizeBoxSettings : public ServerObjectBase {
public:
    int32_t giveKeyEveryX = 0;
    ServerArray<int32_t> prizeOrder;
    ServerArray<int32_t> cosmeticUnlockOrder;
    ServerString adLocation;
    // The unit is not stated by the type. Delays elsewhere in the document use both seconds and
    // milliseconds, so look at the reader before changing a value.
    int64_t timeBeforeNoThanksAppears = 0;
    int32_t forceCosmeticAfterX = 0;
    int32_t repeatLastXPrizeOrder = 0;
    bool enabled = false;
    int32_t repeatLastCosmeticUnlockOrder = 0;
    // Starts at 1, the factor that leaves a product unchanged, where the other numbers of the
    // group start at 0.
    float prizeOrderScalar = 1.0f;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// Carries the cosmetics as a list of entries with an explicit order number. Nothing in this class
// sorts the list, so its position in the array need not match the order fields.
class GameSettings::CosmeticSettings : public ServerObjectBase {
public:
    // One cosmetic offered, ordered by `order`.
    class OrderableClientID : public ServerObjectBase {
    public:
        ServerString clientID;
        int32_t order = 0;

        // -1, 0 or 1 by order.
        int CompareTo(const OrderableClientID& other) const;

        static const FieldTable& Fields();
        const FieldTable& GetFields() const override { return Fields(); }
    };

    // The elements are pointers, so a sort has to call CompareTo on the objects they point to;
    // comparing the pointers themselves would order them by address.
    ServerArray<std::shared_ptr<OrderableClientID>> cosmeticOrder;
    // Starts at 3, unlike the zero defaults of the prize box counters.
    int32_t unlockEveryLevel = 3;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// Both isEnabled and useRewardAd start false, so a fresh group offers neither the reward nor the
// ad until the server switches them on.
class GameSettings::ProgressRewardSettings : public ServerObjectBase {
public:
    int32_t progressTowardsRewardDefault = 0;
    // A list beside the single default value above; the two arrive under separate keys, so one can
    // change without the other.
    ServerArray<int32_t> progressTowardsRewardOverride;
    int64_t fillLerpTime = 0;
    bool isEnabled = false;
    bool useRewardAd = false;
    ServerString adLocation;
    int64_t timeBeforeNoThanksShown = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// Joins two sets of keys, the toolkit's and the game's, in one object. The plain values have
// defaults, while the three nested groups are null until an answer carries them.
class GameSettings::GameplaySettings : public ServerObjectBase {
public:
    // The game's.
    float outOfFuelSpeedThreshold = 5.0f;
    int64_t timeBeforeClaimAppearsLose = 0;
    int64_t timeBeforeClaimAppearsWin = 0;
    bool forceTripleOnLevelWin = false;
    int32_t repeatLastXLevels = 0;
    bool havePassengers = false;
    int32_t numPassengersPerCarriage = 0;
    // The bounds are two separate keys, and this class does not compare them with each other, so
    // the values sent have to keep the minimum at or below the maximum.
    int32_t minPassengers = 0;
    int32_t maxPassengers = 0;
    bool giveAwayTrainsEveryXEnabled = false;
    bool skipChestOnProgress = false;

    // The toolkit's.
    bool showNoAds = false;
    // The pointer and the enabled flag inside the group are separate conditions: null means the
    // group was not given, false that it was given but switched off.
    std::shared_ptr<PrizeBoxSettings> prizeBoxSettings;
    std::shared_ptr<CosmeticSettings> cosmeticSettings;
    std::shared_ptr<ProgressRewardSettings> progressRewardSettings;

    // The toolkit's keys, then the game's.
    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// Describes one upgrade as two separate curves, the price in cost and the effect in value, with an
// optional level cap. The same type serves fuel, offline earnings and power, so a field added here
// appears in all three.
class GameSettings::UpgradeSettings : public ServerObjectBase {
public:
    // The price curve. The exponential and quadratic flags are independent and both start false;
    // the type itself does not say which wins if both are set.
    class Cost : public ServerObjectBase {
    public:
        bool exponential = false;
        bool quadratic = false;
        // A whole number, while increaseValue is a float. Arithmetic between the two converts this
        // one to float, which holds every whole number only up to 16777216; 16777217 would become
        // 16777216, so large prices need a wider type in the calculation.
        int64_t initialValue = 0;
        float increaseValue = 0.0f;
        // -1 turns the free offer off.
        int32_t numberOfUpgradesUnaffordableBeforeFreeOffer = -1;
        ServerString videoRewardAdLocation;
        int32_t gamesPlayedThisBootBeforeAdsOffered = 0;
        bool adPersistsWhenIgnored = false;
        // -1 turns the hint off.
        int32_t attemptsWhilstAvailableBeforeUpgradeHint = -1;

        static const FieldTable& Fields();
        const FieldTable& GetFields() const override { return Fields(); }
    };

    // The effect curve. It has the same four curve fields as Cost, but the starting value is a
    // float here, so an effect can start at 1.5 and a price cannot.
    class Value : public ServerObjectBase {
    public:
        bool exponential = false;
        bool quadratic = false;
        float initialValue = 0.0f;
        float increaseValue = 0.0f;

        static const FieldTable& Fields();
        const FieldTable& GetFields() const override { return Fields(); }
    };

    // Having this group does not by itself mean a cap: a fresh one has isCapped false and maxLevel
    // 0, so the flag has to be looked at before the level.
    class LevelCapSettings : public ServerObjectBase {
    public:
        bool isCapped = false;
        bool cappedInternal = false;
        int32_t maxLevel = 0;

        static const FieldTable& Fields();
        const FieldTable& GetFields() const override { return Fields(); }
    };

    ServerString costFormat;
    ServerString benefitFormat;
    ServerString upgradeName;
    std::shared_ptr<Cost> cost;
    std::shared_ptr<Value> value;
    // Null means no cap.
    std::shared_ptr<LevelCapSettings> levelCapSettings;
    int64_t minTimeAway = 0;
    int64_t maxTimeAway = 0;
    bool freeUpgradeAfterUpgrading = false;
    // Starts at -1, which sorts ahead of any upgrade given an order of 0 or more.
    int32_t order = -1;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// A document of its own; its time stamps play no part in replacing the
// settings document.
class GameSettings::Upgrades : public ServerObjectDocument {
public:
    // Each pointer may be null on its own, so one upgrade can be missing while the others are
    // present.
    std::shared_ptr<UpgradeSettings> fuelSettings;
    std::shared_ptr<UpgradeSettings> offlineUpgradeSettings;
    std::shared_ptr<UpgradeSettings> powerSettings;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// Every number starts at 0 and derailing starts off, so the group depends on the server for its
// whole tuning, unlike the economy and tutorial groups, which start with non-zero values.
class GameSettings::TrainSettings : public ServerObjectBase {
public:
    bool derailingActive = false;
    float friction = 0.0f;
    float staticFriction = 0.0f;
    float gravityMultiplier = 0.0f;
    float crawlSpeed = 0.0f;
    float rateOfFuelBurn = 0.0f;
    float fuelPerCarriage = 0.0f;
    // The minimum and maximum are independent keys; change them together so that the range does
    // not turn over.
    float skiddingAccelerationMin = 0.0f;
    float skiddingAccelerationMax = 0.0f;
    float minAccTimeBeforeFallOff = 0.0f;
    float warningRange = 0.0f;
    float warningMaxCurvature = 0.0f;
    float lowFuelLevel = 0.0f;
    float stationStopOffset = 0.0f;
    float tiltMinCentripetalAcc = 0.0f;
    float tiltMaxAngle = 0.0f;
    float tiltMultiplier = 0.0f;
    float hapticsMinChuffRate = 0.0f;
    float hapticsMaxChuffRate = 0.0f;
    float hapticsMaxChuffRateSpeed = 0.0f;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// All values start at 0, so a fresh group is a blank to be filled and not a usable camera set-up.
// The type names no units for its angles, times and distances.
class GameSettings::CameraSettings : public ServerObjectBase {
public:
    float centeringTime = 0.0f;
    float cameraHeight = 0.0f;
    float elevationLimitDamp = 0.0f;
    float limitAngleRange = 0.0f;
    float limitDamp = 0.0f;
    float lookAtOffset = 0.0f;
    float lookAheadOffset = 0.0f;
    float fullDistanceFromTarget = 0.0f;
    float defaultElevationAngle = 0.0f;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// These defaults are non-zero, so a group that has just been created already holds an economy.
class GameSettings::EconomySettings : public ServerObjectBase {
public:
    // Despite the name the default is a fraction: 0.5 is a half, and sending 50 would be a hundred
    // times as much.
    float percentageWhenLost = 0.5f;
    float levelCoinValueBase = 100.0f;
    float levelCoinValueInc = 10.0f;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// The two delays use different units. A wait of two seconds is 2 in collectButtonDelayTime but
// 2000 in doubleTripleButtonDelayTime, so a value must not be copied from one to the other
// unchanged.
class GameSettings::VideoRewardButtonSettings : public ServerObjectBase {
public:
    ServerString adLocationDouble;
    ServerString adLocationTriple;
    ServerString earningsType;
    int32_t ignoreDoubleTargetShowTriple = 0;
    // Seconds, as the buttons take it.
    int64_t collectButtonDelayTime = 0;
    // Milliseconds.
    int64_t doubleTripleButtonDelayTime = 0;
    bool resetDoubleIgnoreCount = false;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// The three tutorial flags are independent and start false. Friction and gravity have their own
// values here, separate from those in TrainSettings, and start at 0.2 and 5.
class GameSettings::TutorialSettings : public ServerObjectBase {
public:
    ServerString tutorialLevel;
    // The spelling matches the key in the map, which has to stay the same as the one the server
    // sends.
    bool persistantTutorial = false;
    bool staticTutorial = false;
    bool animatedTutorial = false;
    float tutorialFriction = 0.2f;
    float tutorialGravityMultiplier = 5.0f;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// An array of 1, 2, 3, 0 runs summer, autumn, winter, spring.
class GameSettings::SeasonSettings : public ServerObjectBase {
public:
    // Spring 0, summer 1, autumn 2, winter 3.
    ServerArray<int32_t> seasonOrder;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// Uses the framework's notification type, but as a single named message instead of an entry in
// pushNotificationInfos, so it is reached without a search.
class GameSettings::ProjectPushNotificationSettings : public ServerObjectBase {
public:
    std::shared_ptr<PushNotificationInfo> maxOfflineEarnings;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace TBGameSettings::GameSettings
