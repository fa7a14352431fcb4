// The key maps of the game's groups of the settings document.
#include "settings/gamesettings/GameSettings.h"

namespace TBGameSettings::GameSettings {

using TBServer::Requests::MapField;

using PrizeBox = GameSettings::PrizeBoxSettings;
using Cosmetic = GameSettings::CosmeticSettings;
using Orderable = GameSettings::CosmeticSettings::OrderableClientID;
using ProgressReward = GameSettings::ProgressRewardSettings;
using Gameplay = GameSettings::GameplaySettings;
using Upgrade = GameSettings::UpgradeSettings;
using Train = GameSettings::TrainSettings;
using Camera = GameSettings::CameraSettings;
using Economy = GameSettings::EconomySettings;
using VideoReward = GameSettings::VideoRewardButtonSettings;
using Tutorial = GameSettings::TutorialSettings;
using Season = GameSettings::SeasonSettings;
using ProjectPush = GameSettings::ProjectPushNotificationSettings;

// The alias names the nested class itself, so this defines GameSettings::PrizeBoxSettings::Fields.
// The table is a local static: it is built on the first call, once even if several threads arrive
// together, and the same object is returned afterwards. Being built on demand, it also works when
// called during the start-up of another source file.
const FieldTable& PrizeBox::Fields() {
    // Each entry pairs the text of a key with a pointer to the member. The pointer carries the
    // member's type, so the type is not repeated here.
    static const FieldTable table({
        MapField("giveKeyEveryX", &PrizeBox::giveKeyEveryX),
        MapField("prizeOrder", &PrizeBox::prizeOrder),
        MapField("cosmeticUnlockOrder", &PrizeBox::cosmeticUnlockOrder),
        MapField("adLocation", &PrizeBox::adLocation),
        MapField("timeBeforeNoThanksAppears", &PrizeBox::timeBeforeNoThanksAppears),
        MapField("forceCosmeticAfterX", &PrizeBox::forceCosmeticAfterX),
        MapField("repeatLastXPrizeOrder", &PrizeBox::repeatLastXPrizeOrder),
        MapField("enabled", &PrizeBox::enabled),
        MapField("repeatLastCosmeticUnlockOrder", &PrizeBox::repeatLastCosmeticUnlockOrder),
        MapField("prizeOrderScalar", &PrizeBox::prizeOrderScalar),
    });
    return table;
}

// Order 2 against 5 gives -1, 5 against 2 gives 1, and 4 against 4 gives 0.
int Orderable::CompareTo(const OrderableClientID& other) const {
    // Compares instead of subtracting, because a difference could overflow: 2147483647 minus -1
    // does not fit in an int.
    if (order < other.order) return -1;
    // A result of 0 means only that the order numbers are equal. The clientID is not looked at, so
    // two different cosmetics can tie, and a sort that is not stable may leave them either way
    // round.
    return order > other.order ? 1 : 0;
}

// The order key mapped here is the value CompareTo works on; clientID only identifies the entry.
const FieldTable& Orderable::Fields() {
    static const FieldTable table({
        MapField("clientID", &Orderable::clientID),
        MapField("order", &Orderable::order),
    });
    return table;
}

// The entries of cosmeticOrder are objects with their own table, the one above, so a new key for a
// single cosmetic belongs there and not here.
const FieldTable& Cosmetic::Fields() {
    static const FieldTable table({
        MapField("cosmeticOrder", &Cosmetic::cosmeticOrder),
        MapField("unlockEveryLevel", &Cosmetic::unlockEveryLevel),
    });
    return table;
}

// The key adLocation also appears in the prize box table. The two do not clash, because each table
// belongs to its own class and names that class's member.
const FieldTable& ProgressReward::Fields() {
    static const FieldTable table({
        MapField("progressTowardsRewardDefault", &ProgressReward::progressTowardsRewardDefault),
        MapField("progressTowardsRewardOverride", &ProgressReward::progressTowardsRewardOverride),
        MapField("fillLerpTime", &ProgressReward::fillLerpTime),
        MapField("isEnabled", &ProgressReward::isEnabled),
        MapField("useRewardAd", &ProgressReward::useRewardAd),
        MapField("adLocation", &ProgressReward::adLocation),
        MapField("timeBeforeNoThanksShown", &ProgressReward::timeBeforeNoThanksShown),
    });
    return table;
}

namespace {

// Returns a plain list and not a table, so that Gameplay::Fields can join it to the toolkit's
// keys. A new gameplay key of the game goes here, and one of the toolkit goes in the table below.
std::vector<TBServer::Requests::FieldDescriptor> GameplayAddMappings() {
    return {
        MapField("outOfFuelSpeedThreshold", &Gameplay::outOfFuelSpeedThreshold),
        MapField("timeBeforeClaimAppearsLose", &Gameplay::timeBeforeClaimAppearsLose),
        MapField("timeBeforeClaimAppearsWin", &Gameplay::timeBeforeClaimAppearsWin),
        MapField("forceTripleOnLevelWin", &Gameplay::forceTripleOnLevelWin),
        MapField("repeatLastXLevels", &Gameplay::repeatLastXLevels),
        MapField("havePassengers", &Gameplay::havePassengers),
        MapField("numPassengersPerCarriage", &Gameplay::numPassengersPerCarriage),
        MapField("minPassengers", &Gameplay::minPassengers),
        MapField("maxPassengers", &Gameplay::maxPassengers),
        MapField("giveAwayTrainsEveryXEnabled", &Gameplay::giveAwayTrainsEveryXEnabled),
        MapField("skipChestOnProgress", &Gameplay::skipChestOnProgress),
    };
}

}  // namespace

// Uses the same constructor as a class that extends its parent's table, but the first argument is
// a table written out on the spot, since both halves belong to this one class. Its first four keys
// are the toolkit's, and the game's eleven follow.
const FieldTable& Gameplay::Fields() {
    static const FieldTable table(FieldTable({
                                      MapField("showNoAds", &Gameplay::showNoAds),
                                      MapField("prizeBoxSettings", &Gameplay::prizeBoxSettings),
                                      MapField("cosmeticSettings", &Gameplay::cosmeticSettings),
                                      MapField("progressRewardSettings", &Gameplay::progressRewardSettings),
                                  }),
                                  GameplayAddMappings());
    return table;
}

// The body is in the scope of the nested class, so Cost can be named without its outer classes.
// The two fields that start at -1 are mapped like any other number, so the server can send -1 to
// turn the offer or the hint off again.
const FieldTable& Upgrade::Cost::Fields() {
    static const FieldTable table({
        MapField("exponential", &Cost::exponential),
        MapField("quadratic", &Cost::quadratic),
        MapField("initialValue", &Cost::initialValue),
        MapField("increaseValue", &Cost::increaseValue),
        MapField("numberOfUpgradesUnaffordableBeforeFreeOffer", &Cost::numberOfUpgradesUnaffordableBeforeFreeOffer),
        MapField("videoRewardAdLocation", &Cost::videoRewardAdLocation),
        MapField("gamesPlayedThisBootBeforeAdsOffered", &Cost::gamesPlayedThisBootBeforeAdsOffered),
        MapField("adPersistsWhenIgnored", &Cost::adPersistsWhenIgnored),
        MapField("attemptsWhilstAvailableBeforeUpgradeHint", &Cost::attemptsWhilstAvailableBeforeUpgradeHint),
    });
    return table;
}

// These four keys are spelled as in the Cost table, yet the entries cannot be shared: each points
// to a member of its own class, and initialValue has another type there.
const FieldTable& Upgrade::Value::Fields() {
    static const FieldTable table({
        MapField("exponential", &Value::exponential),
        MapField("quadratic", &Value::quadratic),
        MapField("initialValue", &Value::initialValue),
        MapField("increaseValue", &Value::increaseValue),
    });
    return table;
}

// The flag and the level are separate entries, so the server can keep maxLevel filled while it
// switches isCapped off.
const FieldTable& Upgrade::LevelCapSettings::Fields() {
    static const FieldTable table({
        MapField("isCapped", &LevelCapSettings::isCapped),
        MapField("cappedInternal", &LevelCapSettings::cappedInternal),
        MapField("maxLevel", &LevelCapSettings::maxLevel),
    });
    return table;
}

// The keys cost, value and levelCapSettings lead to nested objects with tables of their own; the
// remaining keys are plain values of the upgrade. Keys of a curve, such as quadratic, therefore
// belong in the nested tables.
const FieldTable& Upgrade::Fields() {
    static const FieldTable table({
        MapField("costFormat", &Upgrade::costFormat),
        MapField("benefitFormat", &Upgrade::benefitFormat),
        MapField("upgradeName", &Upgrade::upgradeName),
        MapField("cost", &Upgrade::cost),
        MapField("value", &Upgrade::value),
        MapField("levelCapSettings", &Upgrade::levelCapSettings),
        MapField("minTimeAway", &Upgrade::minTimeAway),
        MapField("maxTimeAway", &Upgrade::maxTimeAway),
        MapField("freeUpgradeAfterUpgrading", &Upgrade::freeUpgradeAfterUpgrading),
        MapField("order", &Upgrade::order),
    });
    return table;
}

// The only table in this file that starts from ServerObjectDocument's, because Upgrades derives
// from it and has to keep the document keys. Passing the three entries alone would leave those
// keys out.
const FieldTable& GameSettings::Upgrades::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(), {
                                                                      MapField("fuelSettings", &Upgrades::fuelSettings),
                                                                      MapField("offlineUpgradeSettings",
                                                                               &Upgrades::offlineUpgradeSettings),
                                                                      MapField("powerSettings", &Upgrades::powerSettings),
                                                                  });
    return table;
}

// The compiler checks that each member exists but not that the text beside it fits. Nineteen of
// the twenty members are floats, so two swapped keys, such as tiltMaxAngle and tiltMultiplier,
// would build without an error and give the train wrong values.
const FieldTable& Train::Fields() {
    static const FieldTable table({
        MapField("derailingActive", &Train::derailingActive),
        MapField("friction", &Train::friction),
        MapField("staticFriction", &Train::staticFriction),
        MapField("gravityMultiplier", &Train::gravityMultiplier),
        MapField("crawlSpeed", &Train::crawlSpeed),
        MapField("rateOfFuelBurn", &Train::rateOfFuelBurn),
        MapField("fuelPerCarriage", &Train::fuelPerCarriage),
        MapField("skiddingAccelerationMin", &Train::skiddingAccelerationMin),
        MapField("skiddingAccelerationMax", &Train::skiddingAccelerationMax),
        MapField("minAccTimeBeforeFallOff", &Train::minAccTimeBeforeFallOff),
        MapField("warningRange", &Train::warningRange),
        MapField("warningMaxCurvature", &Train::warningMaxCurvature),
        MapField("lowFuelLevel", &Train::lowFuelLevel),
        MapField("stationStopOffset", &Train::stationStopOffset),
        MapField("tiltMinCentripetalAcc", &Train::tiltMinCentripetalAcc),
        MapField("tiltMaxAngle", &Train::tiltMaxAngle),
        MapField("tiltMultiplier", &Train::tiltMultiplier),
        MapField("hapticsMinChuffRate", &Train::hapticsMinChuffRate),
        MapField("hapticsMaxChuffRate", &Train::hapticsMaxChuffRate),
        MapField("hapticsMaxChuffRateSpeed", &Train::hapticsMaxChuffRateSpeed),
    });
    return table;
}

// Some keys differ by little: limitDamp and elevationLimitDamp are two separate settings, as are
// lookAtOffset and lookAheadOffset. All nine are floats, so a mix-up shows only at run time.
const FieldTable& Camera::Fields() {
    static const FieldTable table({
        MapField("centeringTime", &Camera::centeringTime),
        MapField("cameraHeight", &Camera::cameraHeight),
        MapField("elevationLimitDamp", &Camera::elevationLimitDamp),
        MapField("limitAngleRange", &Camera::limitAngleRange),
        MapField("limitDamp", &Camera::limitDamp),
        MapField("lookAtOffset", &Camera::lookAtOffset),
        MapField("lookAheadOffset", &Camera::lookAheadOffset),
        MapField("fullDistanceFromTarget", &Camera::fullDistanceFromTarget),
        MapField("defaultElevationAngle", &Camera::defaultElevationAngle),
    });
    return table;
}

// The members start at 0.5, 100 and 10 in the class; this table holds no defaults, so a change to
// them is made in the header.
const FieldTable& Economy::Fields() {
    static const FieldTable table({
        MapField("percentageWhenLost", &Economy::percentageWhenLost),
        MapField("levelCoinValueBase", &Economy::levelCoinValueBase),
        MapField("levelCoinValueInc", &Economy::levelCoinValueInc),
    });
    return table;
}

// One table serves both buttons of the settings document, the game over one and the offline
// earnings one, so a key added here becomes available to both. The entries do not mark the units:
// the collect delay is in seconds and the other in milliseconds, and the difference has to be kept
// by whoever sends and reads them.
const FieldTable& VideoReward::Fields() {
    static const FieldTable table({
        MapField("adLocationDouble", &VideoReward::adLocationDouble),
        MapField("adLocationTriple", &VideoReward::adLocationTriple),
        MapField("earningsType", &VideoReward::earningsType),
        MapField("ignoreDoubleTargetShowTriple", &VideoReward::ignoreDoubleTargetShowTriple),
        MapField("collectButtonDelayTime", &VideoReward::collectButtonDelayTime),
        MapField("doubleTripleButtonDelayTime", &VideoReward::doubleTripleButtonDelayTime),
        MapField("resetDoubleIgnoreCount", &VideoReward::resetDoubleIgnoreCount),
    });
    return table;
}

// The key persistantTutorial is part of the agreement with the server. The member could be renamed
// freely, but changing the text would stop the value from being found. The friction and gravity
// keys carry a tutorial prefix, unlike their counterparts in the train table.
const FieldTable& Tutorial::Fields() {
    static const FieldTable table({
        MapField("tutorialLevel", &Tutorial::tutorialLevel),
        MapField("persistantTutorial", &Tutorial::persistantTutorial),
        MapField("staticTutorial", &Tutorial::staticTutorial),
        MapField("animatedTutorial", &Tutorial::animatedTutorial),
        MapField("tutorialFriction", &Tutorial::tutorialFriction),
        MapField("tutorialGravityMultiplier", &Tutorial::tutorialGravityMultiplier),
    });
    return table;
}

// Maps bare numbers and no names, so the sender and the readers have to share the numbering given
// at the member, from 0 for spring to 3 for winter.
const FieldTable& Season::Fields() {
    static const FieldTable table({MapField("seasonOrder", &Season::seasonOrder)});
    return table;
}

// The value is a framework type with its own keys, so this table only says where the object goes.
// Another message of the game would need a member in the class and a further entry here.
const FieldTable& ProjectPush::Fields() {
    static const FieldTable table({MapField("maxOfflineEarnings", &ProjectPush::maxOfflineEarnings)});
    return table;
}

}  // namespace TBGameSettings::GameSettings
