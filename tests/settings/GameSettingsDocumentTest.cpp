/*
 * Turns settings JSON into typed GameSettings documents and checks what ends up in each field,
 * then checks the helpers that choose between values in a finished document. Text passes through
 * Decode to a table, and ParseResponse fills the document from it; Parse joins those steps, while
 * the newer-copy test calls ParseResponse itself with the other flag value. The cases keep apart a
 * group that is absent, a group that is present with keys left out, and a key whose value has the
 * wrong type. The tests build their own documents and share only constant text, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/utils/json/JsonSerializer.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsExtensions.h"

namespace {

using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBGameSettings::GameSettings::GameSettings;
using TBGameSettings::GameSettings::GameSettingsExtensions;
using TBGameSettings::GameSettings::MarketExtension;
using TBGameSettings::GameSettings::RatingExtension;

// EXPECT_TRUE records a failure but doesn't stop the test, so undecodable text is printed here and
// the caller goes on with whatever table there is, at worst an empty one. Look at this message
// first when a test reports a row of unexpected defaults, since a typing slip in a JSON literal
// gives both.
JsonTable Decode(const std::string& text) {
    bool ok = false;
    auto value = JsonSerializer::JsonDecode(text, ok);
    EXPECT_TRUE(ok) << text;
    // AsTable gives a pointer while value is a local, so the table is returned as a copy that
    // doesn't depend on value. A result with no table becomes an empty one, which parses like a
    // document without keys.
    const JsonTable* table = value.AsTable();
    return table != nullptr ? *table : JsonTable{};
}

// The document is shared because tests hand it to the GameSettingsExtensions helpers and compare
// the group pointers they return with the ones it holds.
std::shared_ptr<GameSettings> Parse(const std::string& text) {
    auto document = std::make_shared<GameSettings>();
    document->ParseResponse(Decode(text), true);
    return document;
}

// A document filling one key of every group, so that a key or group
// declared under the wrong name shows as a default.
const char* const kFullDocument = R"({
  "object_id": "settings", "object_type": "game", "updated_on": 77,
  "gameID": "quillhaven", "abGroup": "b",
  "webImageSettings": {"imageCacheTimeout": 9000000000},
  "pushNotificationInfos": [{"timeInMilliSeconds": 60000, "title": "T", "message": "M"}, {"title": "T2"}],
  "pushNotificationSettings": {"playsRequired": 3},
  "links": {"appstoreAndroidURL": "https://store/app", "publishingLink": "https://pub"},
  "forceConnectionSettings": {"enabled": true, "showAfterXGames": 4},
  "crossPromotionGlobalSettings": {"maxAdDownloadTime": 5000, "imageBackupDisplayTime": 1500},
  "ratingsSettings": {"androidEnabled": true, "ratingReviewThreshold": 5},
  "mutationHistorySettings": {"defaultTimeOut": 20000},
  "subscriptionSettings": {"subscriptionEnabledAndroid": true, "trialPeriodLength": 7},
  "analyticsSampling": {"drelkMandatoryEvents": ["a", "b"],
                        "samplingLists": [{"isWhiteList": true, "providers": ["p"], "events": ["e1", "e2"]}]},
  "firehoseSettings": {"enabled": true, "streamName": "s"},
  "gdpr": {"enabled": true},
  "adSettings": {"interstitialGlobalCoolDown": 30000, "rewardAdBlockerSettings": {"enabled": true, "duration": 8000}},
  "adPlacementProviderWaterfall": {"reward": ["x", "y"]},
  "marketSettings": {"noAdsClientID": "noads"},
  "drelkSettings": {"productCodeForLocaleIOS": "c"},
  "gameplaySettings": {"showNoAds": true, "havePassengers": true,
                       "prizeBoxSettings": {"enabled": true, "prizeOrder": [10, 20, 30]},
                       "cosmeticSettings": {"cosmeticOrder": [{"clientID": "a", "order": 2}, {"clientID": "b", "order": 1}]},
                       "progressRewardSettings": {"isEnabled": true, "progressTowardsRewardOverride": [50, -1]}},
  "upgrades": {"object_id": "u", "updated_on": 5,
               "powerSettings": {"upgradeName": "Power", "order": 1,
                                 "cost": {"initialValue": 100, "increaseValue": 1.5},
                                 "value": {"initialValue": 2.5},
                                 "levelCapSettings": {"isCapped": true, "maxLevel": 30}}},
  "trainSettings": {"friction": 0.25, "derailingActive": true, "hapticsMaxChuffRateSpeed": 12},
  "cameraSettings": {"cameraHeight": 4.5, "defaultElevationAngle": 30},
  "economySettings": {"levelCoinValueBase": 250},
  "offlineEarningsVideoRewardButton": {"adLocationDouble": "offline_double"},
  "gameOverVideoRewardButton": {"adLocationTriple": "results_triple", "doubleTripleButtonDelayTime": 2500},
  "tutorialSettings": {"tutorialLevel": "L1", "persistantTutorial": true},
  "seasonSettings": {"seasonOrder": [3, 0, 1]},
  "projectPushNotificationSettings": {"maxOfflineEarnings": {"timeInMilliSeconds": 7200000, "title": "OE"}}
})";

// Two kinds of expectation are mixed here. A value that appears in kFullDocument proves that its
// key is read; a value that doesn't appear there proves that a partly filled group keeps the
// default of the key left out. When adding a key to the literal, check that no line below relies
// on its absence.
TEST(GameSettingsDocument, ParsesEveryGroupAndKey) {
    auto d = Parse(kFullDocument);
    EXPECT_EQ(d->updatedOn, 77);
    EXPECT_EQ(d->gameID, "quillhaven");
    EXPECT_EQ(d->abGroup, "b");
    ASSERT_NE(d->webImageSettings, nullptr);
    // Nine thousand million is above 2147483647, the largest signed 32-bit number, so this fails
    // if the decoder or the field narrows the value.
    EXPECT_EQ(d->webImageSettings->imageCacheTimeout, 9000000000LL);
    ASSERT_TRUE(d->pushNotificationInfos.has_value());
    // The size is asserted, not just expected, because the lines below index both entries.
    ASSERT_EQ(d->pushNotificationInfos->size(), 2u);
    EXPECT_EQ((*d->pushNotificationInfos)[0]->timeInMilliSeconds, 60000);
    EXPECT_EQ((*d->pushNotificationInfos)[0]->message, "M");
    // The second entry gives only a title. It still becomes an entry of its own, in the order of
    // the JSON list.
    EXPECT_EQ((*d->pushNotificationInfos)[1]->title, "T2");
    EXPECT_EQ(d->pushNotificationSettings->playsRequired, 3);
    EXPECT_EQ(d->links->appstoreAndroidURL, "https://store/app");
    // The link is optional, so a key that was left out can be told from one given as an empty
    // string.
    EXPECT_FALSE(d->links->appstoreIOSURL.has_value());
    EXPECT_TRUE(d->forceConnectionSettings->enabled);
    EXPECT_EQ(d->forceConnectionSettings->showAfterXGames, 4);
    // The JSON names differ from the fields here: crossPromotionGlobalSettings fills
    // crossPromotionSettings, and imageBackupDisplayTime fills ambientImageBackupDisplayTime.
    EXPECT_EQ(d->crossPromotionSettings->maxAdDownloadTime, 5000);
    EXPECT_EQ(d->crossPromotionSettings->ambientImageBackupDisplayTime, 1500);
    EXPECT_TRUE(d->ratingsSettings->androidEnabled);
    EXPECT_EQ(d->ratingsSettings->ratingReviewThreshold, 5);
    // The ratings group in the literal has no showAfterXGames, so 2 is its default. The 4 given
    // under the same key in forceConnectionSettings belongs to that group alone.
    EXPECT_EQ(d->ratingsSettings->showAfterXGames, 2);
    EXPECT_EQ(d->mutationHistorySettings->defaultTimeOut, 20000);
    EXPECT_EQ(d->mutationHistorySettings->defaultPositiveMutationsCount, 10);
    EXPECT_EQ(d->subscriptionSettings->trialPeriodLength, 7);
    // The JSON key is analyticsSampling, while the field has its own spelling. Searching the code
    // for the key won't find the field's uses.
    ASSERT_NE(d->analitycsSamplingSettings, nullptr);
    EXPECT_EQ(d->analitycsSamplingSettings->drelkMandatoryEvents->size(), 2u);
    const auto& list = (*d->analitycsSamplingSettings->samplingLists)[0];
    EXPECT_TRUE(list->isWhiteList);
    EXPECT_EQ(list->events->at(1), "e2");
    EXPECT_EQ(d->firehoseSettings->streamName, "s");
    EXPECT_TRUE(d->gdpr->enabled);
    EXPECT_EQ(d->adSettings->interstitialGlobalCoolDown, 30000);
    // This flag defaults to true, so a group sent for its other keys leaves regular banners on.
    EXPECT_TRUE(d->adSettings->regularBannersEnabled);
    EXPECT_EQ(d->adSettings->rewardAdBlockerSettings->duration, 8000);
    EXPECT_EQ(d->adPlacementProviderWaterfall->reward->at(1), "y");
    // Only reward is listed in the literal. The banner list stays unset instead of becoming an
    // empty list.
    EXPECT_FALSE(d->adPlacementProviderWaterfall->banner.has_value());
    EXPECT_EQ(d->marketSettings->noAdsClientID, "noads");
    EXPECT_EQ(d->drelkSettings->productCodeForLocaleIOS, "c");

    const auto& gameplay = d->gameplaySettings;
    ASSERT_NE(gameplay, nullptr);
    EXPECT_TRUE(gameplay->showNoAds);
    EXPECT_TRUE(gameplay->havePassengers);
    EXPECT_FLOAT_EQ(gameplay->outOfFuelSpeedThreshold, 5.0f);
    EXPECT_EQ(gameplay->prizeBoxSettings->prizeOrder->at(2), 30);
    EXPECT_FLOAT_EQ(gameplay->prizeBoxSettings->prizeOrderScalar, 1.0f);
    EXPECT_EQ(gameplay->cosmeticSettings->cosmeticOrder->at(0)->clientID, "a");
    EXPECT_EQ(gameplay->cosmeticSettings->unlockEveryLevel, 3);
    // The -1 has to survive as a negative entry, so the elements of this list must be signed.
    EXPECT_EQ(gameplay->progressRewardSettings->progressTowardsRewardOverride->at(1), -1);

    const auto& power = d->upgrades->powerSettings;
    EXPECT_EQ(d->upgrades->updatedOn, 5);
    EXPECT_EQ(power->upgradeName, "Power");
    // The two initialValue fields are separate: the one under cost is compared as a whole number,
    // 100, and the one under value as a float, 2.5.
    EXPECT_EQ(power->cost->initialValue, 100);
    EXPECT_FLOAT_EQ(power->cost->increaseValue, 1.5f);
    // Both counters are missing from the literal and default to -1, which stays distinct from a
    // count of 0 that a document might send.
    EXPECT_EQ(power->cost->numberOfUpgradesUnaffordableBeforeFreeOffer, -1);
    EXPECT_EQ(power->cost->attemptsWhilstAvailableBeforeUpgradeHint, -1);
    EXPECT_FLOAT_EQ(power->value->initialValue, 2.5f);
    EXPECT_EQ(power->levelCapSettings->maxLevel, 30);
    // Only powerSettings is given, and a sibling upgrade that isn't mentioned stays null, so code
    // reading an upgrade must check it first.
    EXPECT_EQ(d->upgrades->fuelSettings, nullptr);

    EXPECT_FLOAT_EQ(d->trainSettings->friction, 0.25f);
    EXPECT_TRUE(d->trainSettings->derailingActive);
    // The JSON has the whole number 12, so a float field must accept integers as well as decimals.
    EXPECT_FLOAT_EQ(d->trainSettings->hapticsMaxChuffRateSpeed, 12.0f);
    EXPECT_FLOAT_EQ(d->cameraSettings->cameraHeight, 4.5f);
    EXPECT_FLOAT_EQ(d->cameraSettings->defaultElevationAngle, 30.0f);
    EXPECT_FLOAT_EQ(d->economySettings->levelCoinValueBase, 250.0f);
    EXPECT_FLOAT_EQ(d->economySettings->percentageWhenLost, 0.5f);
    EXPECT_EQ(d->offlineEarningsVideoRewardButton->adLocationDouble, "offline_double");
    EXPECT_EQ(d->gameOverVideoRewardButton->adLocationTriple, "results_triple");
    EXPECT_EQ(d->gameOverVideoRewardButton->doubleTripleButtonDelayTime, 2500);
    EXPECT_EQ(d->tutorialSettings->tutorialLevel, "L1");
    EXPECT_FLOAT_EQ(d->tutorialSettings->tutorialFriction, 0.2f);
    // The list starts with 3 although 0 and 1 follow, so it is kept in document order and not
    // sorted.
    EXPECT_EQ(d->seasonSettings->seasonOrder->at(0), 3);
    EXPECT_EQ(d->projectPushNotificationSettings->maxOfflineEarnings->timeInMilliSeconds, 7200000);
}

TEST(GameSettingsDocument, MissingGroupsAreNullButRatingsAndConsentKeepDefaults) {
    // The first document never sees ParseResponse and the second is parsed with gameID alone.
    // Running the same checks on both shows that the defaults come from construction and that
    // parsing leaves them alone when a key is absent.
    for (auto document : {std::make_shared<GameSettings>(), Parse(R"({"gameID": "quillhaven"})")}) {
        const GameSettings& d = *document;
        EXPECT_EQ(d.abGroup, "default");
        EXPECT_EQ(d.upgrades, nullptr);
        EXPECT_EQ(d.gameplaySettings, nullptr);
        EXPECT_EQ(d.trainSettings, nullptr);
        EXPECT_EQ(d.cameraSettings, nullptr);
        EXPECT_EQ(d.economySettings, nullptr);
        EXPECT_EQ(d.gameOverVideoRewardButton, nullptr);
        EXPECT_EQ(d.offlineEarningsVideoRewardButton, nullptr);
        EXPECT_EQ(d.tutorialSettings, nullptr);
        EXPECT_EQ(d.seasonSettings, nullptr);
        EXPECT_EQ(d.projectPushNotificationSettings, nullptr);
        EXPECT_EQ(d.webImageSettings, nullptr);
        EXPECT_FALSE(d.pushNotificationInfos.has_value());
        EXPECT_EQ(d.pushNotificationSettings, nullptr);
        EXPECT_EQ(d.links, nullptr);
        EXPECT_EQ(d.forceConnectionSettings, nullptr);
        EXPECT_EQ(d.forceConnectionSettingsAndroid, nullptr);
        EXPECT_EQ(d.crossPromotionSettings, nullptr);
        EXPECT_EQ(d.mutationHistorySettings, nullptr);
        EXPECT_EQ(d.subscriptionSettings, nullptr);
        EXPECT_EQ(d.analitycsSamplingSettings, nullptr);
        EXPECT_EQ(d.firehoseSettings, nullptr);
        EXPECT_EQ(d.adSettings, nullptr);
        EXPECT_EQ(d.adSettingsAndroid, nullptr);
        EXPECT_EQ(d.adPlacementProviderWaterfall, nullptr);
        EXPECT_EQ(d.adPlacementProviderWaterfallAndroid, nullptr);
        EXPECT_EQ(d.marketSettings, nullptr);
        EXPECT_EQ(d.drelkSettings, nullptr);

        // Ratings and consent are the two groups checked here that exist without being sent, so
        // their defaults can be read straight from a document that was never fetched.
        ASSERT_NE(d.ratingsSettings, nullptr);
        EXPECT_TRUE(d.ratingsSettings->iosNative);
        EXPECT_EQ(d.ratingsSettings->ratingReviewThreshold, 4);
        EXPECT_EQ(d.ratingsSettings->showAfterXGames, 2);
        ASSERT_NE(d.gdpr, nullptr);
        EXPECT_FALSE(d.gdpr->enabled);
        EXPECT_FALSE(d.gdpr->allowNoConsent);
        EXPECT_FLOAT_EQ(d.gdpr->interstitialGlobalCoolDownNoConsentMultiplier, 1.0f);
        ASSERT_TRUE(d.gdpr->euCountries.has_value());
        // The built-in country list is pinned by its length and both ends. A change to the list
        // that adds, drops or moves an end entry has to be repeated here.
        ASSERT_EQ(d.gdpr->euCountries->size(), 29u);
        EXPECT_EQ(d.gdpr->euCountries->front(), "GB");
        EXPECT_EQ(d.gdpr->euCountries->back(), "AT");
    }
}

// A group that is sent with few keys is filled over its defaults, not over zeros. Groups nested
// inside it follow the rule of the top level: null unless they are sent.
TEST(GameSettingsDocument, FetchedGroupsKeepTheirOwnDefaults) {
    auto d = Parse(R"({
      "gdpr": {"enabled": true},
      "gameplaySettings": {"havePassengers": true},
      "upgrades": {"fuelSettings": {"cost": {}}}
    })");
    EXPECT_EQ(d->gdpr->euCountries->size(), 29u);
    EXPECT_FLOAT_EQ(d->gameplaySettings->outOfFuelSpeedThreshold, 5.0f);
    EXPECT_EQ(d->gameplaySettings->prizeBoxSettings, nullptr);
    EXPECT_EQ(d->upgrades->fuelSettings->order, -1);
    // An empty object is enough to create the group: cost is {} in the text, yet it is not null
    // and holds its default of -1. The levelCapSettings group, which isn't mentioned at all, is
    // null.
    EXPECT_EQ(d->upgrades->fuelSettings->cost->numberOfUpgradesUnaffordableBeforeFreeOffer, -1);
    EXPECT_EQ(d->upgrades->fuelSettings->levelCapSettings, nullptr);

    auto replaced = Parse(R"({"gdpr": {"euCountries": ["fr", "DE"]}})");
    // A country list that is sent replaces the built-in one instead of adding to it, so the size
    // is 2 and not 31.
    ASSERT_EQ(replaced->gdpr->euCountries->size(), 2u);
    // The code is stored as written, in lower case. Parsing doesn't normalise it, so a comparison
    // elsewhere can't count on upper case.
    EXPECT_EQ(replaced->gdpr->euCountries->at(0), "fr");
}

// The field names are used as JSON keys on purpose, and they must be ignored. If one were
// accepted, a document using the wrong name would seem to work.
TEST(GameSettingsDocument, RenamedKeysAreReadOnlyUnderTheirJsonNames) {
    auto byField = Parse(R"({
      "crossPromotionSettings": {"maxAdDownloadTime": 1},
      "analitycsSamplingSettings": {"drelkMandatoryEvents": ["x"]}
    })");
    EXPECT_EQ(byField->crossPromotionSettings, nullptr);
    EXPECT_EQ(byField->analitycsSamplingSettings, nullptr);

    // Here the outer key is right and the inner one is a field name. The group is therefore
    // created, but its time stays at the default of 0 instead of 9.
    auto inner = Parse(R"({"crossPromotionGlobalSettings": {"ambientImageBackupDisplayTime": 9}})");
    ASSERT_NE(inner->crossPromotionSettings, nullptr);
    EXPECT_EQ(inner->crossPromotionSettings->ambientImageBackupDisplayTime, 0);
}

// When an Android group is present it is taken as it stands. Nothing is merged in from the plain
// group, so a key missing from the Android group gets its default even if the plain group sets it.
TEST(GameSettingsDocument, AndroidVariantsAreUsedWhole) {
    auto d = Parse(R"({
      "adSettings": {"interstitialGlobalCoolDown": 30000, "rewardAdBlockerSettings": {"enabled": true}},
      "adSettingsAndroid": {"rewardAdInterstitialCooldown": 1000},
      "forceConnectionSettings": {"enabled": true},
      "forceConnectionSettingsAndroid": {"showAfterXBoots": 2},
      "adPlacementProviderWaterfall": {"reward": ["plain"]},
      "adPlacementProviderWaterfallAndroid": {"banner": ["android"]}
    })");
    auto ads = d->GetAdSettings();
    // Comparing the pointers shows that the helper returns the document's own group and not a
    // merged copy.
    ASSERT_EQ(ads, d->adSettingsAndroid);
    // The plain group says 30000, but the Android group doesn't mention this key, so the result is
    // 0. Its nested blocker settings are null for the same reason.
    EXPECT_EQ(ads->interstitialGlobalCoolDown, 0);
    EXPECT_EQ(ads->rewardAdBlockerSettings, nullptr);
    auto gate = GameSettingsExtensions::GetForceConnectionSettings(d);
    ASSERT_EQ(gate, d->forceConnectionSettingsAndroid);
    // The plain group enables the gate and the Android group only sets showAfterXBoots, so
    // choosing the Android group turns the gate off.
    EXPECT_FALSE(gate->enabled);
    auto waterfall = GameSettingsExtensions::GetAdPlacementProviderWaterfallSettings(d);
    ASSERT_EQ(waterfall, d->adPlacementProviderWaterfallAndroid);
    EXPECT_FALSE(waterfall->reward.has_value());

    // The plain groups are empty objects, yet they are still returned: the choice depends on
    // whether a group exists and not on what it holds.
    auto plainOnly = Parse(R"({"adSettings": {}, "forceConnectionSettings": {}, "adPlacementProviderWaterfall": {}})");
    EXPECT_EQ(plainOnly->GetAdSettings(), plainOnly->adSettings);
    EXPECT_EQ(GameSettingsExtensions::GetForceConnectionSettings(plainOnly), plainOnly->forceConnectionSettings);
    EXPECT_EQ(GameSettingsExtensions::GetAdPlacementProviderWaterfallSettings(plainOnly),
              plainOnly->adPlacementProviderWaterfall);

    // With neither variant the result is null, and the waterfall helper also accepts a null
    // document, so callers must be ready for null.
    auto none = std::make_shared<GameSettings>();
    EXPECT_EQ(none->GetAdSettings(), nullptr);
    EXPECT_EQ(GameSettingsExtensions::GetForceConnectionSettings(none), nullptr);
    EXPECT_EQ(GameSettingsExtensions::GetAdPlacementProviderWaterfallSettings(nullptr), nullptr);
}

// The iOS and Android flags are set to opposite values in both groups, so each result tells which
// of the two was read.
TEST(GameSettingsDocument, PlatformFlagsGiveTheAndroidValue) {
    auto d = Parse(R"({
      "ratingsSettings": {"iosEnabled": true, "androidEnabled": false},
      "subscriptionSettings": {"subscriptionEnabledIOS": false, "subscriptionEnabledAndroid": true}
    })");
    EXPECT_FALSE(RatingExtension::GetRatingEnabled(d->ratingsSettings));
    EXPECT_TRUE(MarketExtension::GetSubscriptionEnabled(d->subscriptionSettings));
    // A document without subscription settings leaves the group null, and that counts as not
    // enabled.
    EXPECT_FALSE(MarketExtension::GetSubscriptionEnabled(nullptr));
}

// One unusable value must not spoil the rest of its group. Some values are converted and others
// leave the default in place: 12 becomes the text 12, the string 2.5 becomes the number, while
// null, the word fast and an array are skipped.
TEST(GameSettingsDocument, WrongTypesAreSkippedKeyByKey) {
    auto d = Parse(R"({
      "gameID": 12, "abGroup": null,
      "trainSettings": {"friction": "fast", "crawlSpeed": "2.5", "derailingActive": 1},
      "economySettings": {"levelCoinValueBase": [1]},
      "seasonSettings": {"seasonOrder": [1, "x", 2.0, null]},
      "gameplaySettings": {"cosmeticSettings": {"cosmeticOrder": [{"order": 1}, 7, null]}}
    })");
    EXPECT_EQ(d->gameID, "12");
    EXPECT_EQ(d->abGroup, "default");
    EXPECT_FLOAT_EQ(d->trainSettings->friction, 0.0f);
    EXPECT_FLOAT_EQ(d->trainSettings->crawlSpeed, 2.5f);
    // A number is not taken as a flag, so 1 leaves derailingActive at false.
    EXPECT_FALSE(d->trainSettings->derailingActive);
    // The default here is 100, which shows that a skipped value keeps the field's default and
    // isn't reset to zero.
    EXPECT_FLOAT_EQ(d->economySettings->levelCoinValueBase, 100.0f);
    // Elements that can't be used still take up a place. The list [1, "x", 2.0, null] keeps four
    // entries, so 2.0 is found as 2 at index 2 and later entries don't shift.
    ASSERT_EQ(d->seasonSettings->seasonOrder->size(), 4u);
    EXPECT_EQ(d->seasonSettings->seasonOrder->at(2), 2);
    const auto& order = *d->gameplaySettings->cosmeticSettings->cosmeticOrder;
    // Entries that aren't objects become null pointers in their own places, so code that walks
    // this list must check each entry.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_NE(order[0], nullptr);
    EXPECT_EQ(order[1], nullptr);
    EXPECT_EQ(order[2], nullptr);
}

// One row of the table: the JSON of both copies and whether the incoming one should replace the
// cached one.
struct NewerCase {
    const char* name;
    const char* incoming;
    const char* cached;  // null: nothing cached
    bool newer;
};

// Two conditions must both hold: the incoming gameID is exactly quillhaven, and either nothing is
// cached or the incoming time stamp is strictly greater. So 2 beats 1, but 5 doesn't beat 5, and a
// foreign document is refused even when the cache is empty.
const NewerCase kNewerCases[] = {
    {"first copy of this game", R"({"gameID": "quillhaven", "updated_on": 1})", nullptr, true},
    {"later copy of this game", R"({"gameID": "quillhaven", "updated_on": 2})",
     R"({"gameID": "quillhaven", "updated_on": 1})", true},
    {"same time stamp", R"({"gameID": "quillhaven", "updated_on": 5})", R"({"gameID": "quillhaven", "updated_on": 5})",
     false},
    {"older copy", R"({"gameID": "quillhaven", "updated_on": 4})", R"({"gameID": "quillhaven", "updated_on": 5})",
     false},
    {"another game, later", R"({"gameID": "otherline", "updated_on": 9})", R"({"gameID": "quillhaven", "updated_on": 1})",
     false},
    {"another game, nothing cached", R"({"gameID": "otherline"})", nullptr, false},
    {"no game id", R"({"updated_on": 9})", R"({"updated_on": 1})", false},
    {"game id differs in case", R"({"gameID": "Quillhaven", "updated_on": 9})", nullptr, false},
};

TEST(GameSettingsDocument, OnlyALaterCopyOfThisGameIsNewer) {
    for (const NewerCase& c : kNewerCases) {
        // The cache judges copies that are only partly filled.
        GameSettings incoming;
        incoming.ParseResponse(Decode(c.incoming), false);
        // The pointer stays null for rows with nothing cached, and get() then passes that null on
        // to IsNewer, which is how a first copy is judged.
        std::unique_ptr<GameSettings> cached;
        if (c.cached != nullptr) {
            cached = std::make_unique<GameSettings>();
            cached->ParseResponse(Decode(c.cached), false);
        }
        EXPECT_EQ(incoming.IsNewer(cached.get()), c.newer) << c.name;
    }
}

// The result is exactly -1, 1 or 0, and a lower order comes first: 1 against 2 gives -1. Only
// order is set, so equal orders give 0.
TEST(GameSettingsDocument, CosmeticOrderComparesByOrder) {
    GameSettings::CosmeticSettings::OrderableClientID a, b, c;
    a.order = 1;
    b.order = 2;
    c.order = 1;
    EXPECT_EQ(a.CompareTo(b), -1);
    EXPECT_EQ(b.CompareTo(a), 1);
    EXPECT_EQ(a.CompareTo(c), 0);
}

}  // namespace
