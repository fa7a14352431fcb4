/*
 * Ties the keys of the settings document to the members of the framework's settings records. Each
 * Fields() builds one table that pairs a key with a member pointer, and GetFields() in the header
 * returns that same table through the base class, so generic code can fill a record without
 * knowing its type. The tables are function-local statics: built on the first call, once even if
 * threads race, and shared by all instances afterwards. A new member needs an entry here as well
 * as its declaration, or the document cannot set it. The strings must match the back end's keys,
 * whatever the members are called.
 */
#include "settings/gamesettings/FrameworkSettingsGroups.h"

namespace TBGameSettings::GameSettings {

using TBServer::Requests::MapField;

// The timeout is 0 until the document sets it.
const FieldTable& WebImageSettings::Fields() {
    static const FieldTable table({MapField("imageCacheTimeout", &WebImageSettings::imageCacheTimeout)});
    return table;
}

// The time is a 64-bit count: in 32 bits, milliseconds would run out after 2,147,483,647, or about
// 24.8 days.
const FieldTable& PushNotificationInfo::Fields() {
    static const FieldTable table({
        MapField("timeInMilliSeconds", &PushNotificationInfo::timeInMilliSeconds),
        MapField("title", &PushNotificationInfo::title),
        MapField("message", &PushNotificationInfo::message),
    });
    return table;
}

// The defaults are false and zero, so registration stays off until the document turns it on.
const FieldTable& PushNotificationSettings::Fields() {
    static const FieldTable table({
        MapField("registerForNotifications", &PushNotificationSettings::registerForNotifications),
        MapField("bootsRequired", &PushNotificationSettings::bootsRequired),
        MapField("sessionsRequired", &PushNotificationSettings::sessionsRequired),
        MapField("playsRequired", &PushNotificationSettings::playsRequired),
    });
    return table;
}

// The links start without a value. PopupForceUpgrade tests appstoreAndroidURL before opening it,
// and other readers need the same check.
const FieldTable& Links::Fields() {
    static const FieldTable table({
        MapField("appstoreIOSURL", &Links::appstoreIOSURL),
        MapField("appstoreAndroidURL", &Links::appstoreAndroidURL),
        MapField("publishingLink", &Links::publishingLink),
    });
    return table;
}

// The three thresholds start at 0 and enabled at false, so a document that sends thresholds alone
// leaves the group switched off.
const FieldTable& ForceConnectionSettings::Fields() {
    static const FieldTable table({
        MapField("showAfterXBoots", &ForceConnectionSettings::showAfterXBoots),
        MapField("showAfterXSessions", &ForceConnectionSettings::showAfterXSessions),
        MapField("showAfterXGames", &ForceConnectionSettings::showAfterXGames),
        MapField("enabled", &ForceConnectionSettings::enabled),
    });
    return table;
}

// One key differs from its member here: imageBackupDisplayTime fills
// ambientImageBackupDisplayTime, and Named() adds the member's own name to the entry. Renaming the
// key to match the member would break the link with the document.
const FieldTable& CrossPromotionSettings::Fields() {
    static const FieldTable table({
        MapField("maxAdDownloadTime", &CrossPromotionSettings::maxAdDownloadTime),
        MapField("imageBackupDisplayTime", &CrossPromotionSettings::ambientImageBackupDisplayTime)
            .Named("ambientImageBackupDisplayTime"),
        MapField("noAdsGivesBootAds", &CrossPromotionSettings::noAdsGivesBootAds),
        MapField("videoCacheExpireTime", &CrossPromotionSettings::videoCacheExpireTime),
        MapField("maxVideoDownloadBytes", &CrossPromotionSettings::maxVideoDownloadBytes),
    });
    return table;
}

// Some defaults here are not zero: iosNative is true, ratingReviewThreshold 4 and showAfterXGames
// 2. A document that leaves these keys out keeps them, so a zero has to be sent explicitly.
const FieldTable& RatingsSettings::Fields() {
    static const FieldTable table({
        MapField("iosNative", &RatingsSettings::iosNative),
        MapField("iosEnabled", &RatingsSettings::iosEnabled),
        MapField("androidEnabled", &RatingsSettings::androidEnabled),
        MapField("ratingReviewThreshold", &RatingsSettings::ratingReviewThreshold),
        MapField("showAfterXGames", &RatingsSettings::showAfterXGames),
    });
    return table;
}

// Both values default to 10 when their keys are left out.
const FieldTable& MutationHistorySettings::Fields() {
    static const FieldTable table({
        MapField("defaultTimeOut", &MutationHistorySettings::defaultTimeOut),
        MapField("defaultPositiveMutationsCount", &MutationHistorySettings::defaultPositiveMutationsCount),
    });
    return table;
}

// The two platforms have separate switches, both off by default, while the product IDs and the
// show counters are shared between them. The first showing and the repeated ones have their own
// pairs of counters.
const FieldTable& SubscriptionSettings::Fields() {
    static const FieldTable table({
        MapField("subscriptionProductClientIDWeekly", &SubscriptionSettings::subscriptionProductClientIDWeekly),
        MapField("subscriptionProductClientIDMonthly", &SubscriptionSettings::subscriptionProductClientIDMonthly),
        MapField("subscriptionInventoryItemClientID", &SubscriptionSettings::subscriptionInventoryItemClientID),
        MapField("subscriptionEnabledIOS", &SubscriptionSettings::subscriptionEnabledIOS),
        MapField("subscriptionEnabledAndroid", &SubscriptionSettings::subscriptionEnabledAndroid),
        MapField("firstShowAfterXBoots", &SubscriptionSettings::firstShowAfterXBoots),
        MapField("firstShowAfterXGames", &SubscriptionSettings::firstShowAfterXGames),
        MapField("loopShowAfterXBoots", &SubscriptionSettings::loopShowAfterXBoots),
        MapField("loopShowAfterXGames", &SubscriptionSettings::loopShowAfterXGames),
        MapField("privacyAndTermsLink", &SubscriptionSettings::privacyAndTermsLink),
        MapField("trialPeriodLength", &SubscriptionSettings::trialPeriodLength),
    });
    return table;
}

// The nested record has a table of its own, because the samplingLists entries are records
// themselves. isWhiteList defaults to false, so a list that omits the key is a deny list.
const FieldTable& AnalyticsSamplingSettings::List::Fields() {
    static const FieldTable table({
        MapField("isWhiteList", &List::isWhiteList),
        MapField("providers", &List::providers),
        MapField("events", &List::events),
    });
    return table;
}

// samplingLists holds shared pointers to List records, whose keys come from List::Fields() and not
// from this table.
const FieldTable& AnalyticsSamplingSettings::Fields() {
    static const FieldTable table({
        MapField("drelkMandatoryEvents", &AnalyticsSamplingSettings::drelkMandatoryEvents),
        MapField("samplingLists", &AnalyticsSamplingSettings::samplingLists),
    });
    return table;
}

// The two limits start at 4,194,304 bytes and 2,000 records, but a fetched 0 or negative number
// lands in the field as it is. This class has no getter that applies the fallback, so the reader
// has to replace such a value with the matching DEFAULT constant.
const FieldTable& FirehoseSettings::Fields() {
    static const FieldTable table({
        MapField("enabled", &FirehoseSettings::enabled),
        MapField("countToSend", &FirehoseSettings::countToSend),
        MapField("streamName", &FirehoseSettings::streamName),
        MapField("cognitoIdentityPoolID", &FirehoseSettings::cognitoIdentityPoolID),
        MapField("cognitoRegion", &FirehoseSettings::cognitoRegion),
        MapField("apiEndPoint", &FirehoseSettings::apiEndPoint),
        MapField("streamEndPoint", &FirehoseSettings::streamEndPoint),
        MapField("maxRequestBytes", &FirehoseSettings::maxRequestBytes),
        MapField("maxParkedRecords", &FirehoseSettings::maxParkedRecords),
    });
    return table;
}

// Fills in 29 region codes, so the list is usable before any document arrives. It is not strictly
// the EU: GB and CH are included. Codes must be upper case, and since a fetched list replaces this
// one whole, it has to name every region again and not just additions.
GDPR::GDPR()
    : euCountries(std::vector<ServerString>{"GB", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR",
                                            "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL",
                                            "PL", "PT", "RO", "SK", "SI", "ES", "SE", "CH", "AT"}) {}

// Apart from the region list, the defaults come from the member initialisers in the header. The
// cool-down multiplier starts at 1.0, which changes nothing when multiplied in, and
// showGDPRReminderEveryX starts at 2.
const FieldTable& GDPR::Fields() {
    static const FieldTable table({
        MapField("enabled", &GDPR::enabled),
        MapField("allowNoConsent", &GDPR::allowNoConsent),
        MapField("euCountries", &GDPR::euCountries),
        MapField("useAltText", &GDPR::useAltText),
        MapField("nativeRating", &GDPR::nativeRating),
        MapField("useOneTapGDPRPopUp", &GDPR::useOneTapGDPRPopUp),
        MapField("showGDPRReminderEveryX", &GDPR::showGDPRReminderEveryX),
        MapField("isReminderLocationTopOfScreen", &GDPR::isReminderLocationTopOfScreen),
        MapField("isReminderLocationMiddleOfScreen", &GDPR::isReminderLocationMiddleOfScreen),
        MapField("isGDPRReminderAutoClose", &GDPR::isGDPRReminderAutoClose),
        MapField("gdprAutoCloseTimer", &GDPR::gdprAutoCloseTimer),
        MapField("interstitialGlobalCoolDownNoConsentMultiplier",
                 &GDPR::interstitialGlobalCoolDownNoConsentMultiplier),
        MapField("privacyPolicyLink", &GDPR::privacyPolicyLink),
    });
    return table;
}

// One entry of AdSettings::interstitialLocationSettings. canShow defaults to false, so an entry
// that omits the key does not allow its location.
const FieldTable& InterstitialLocation::Fields() {
    static const FieldTable table({
        MapField("location", &InterstitialLocation::location),
        MapField("canShow", &InterstitialLocation::canShow),
        MapField("cooldown", &InterstitialLocation::cooldown),
    });
    return table;
}

// Nested in AdSettings through a shared pointer, so these defaults apply once the record exists;
// before that there is no object to read.
const FieldTable& RewardAdBlockerSettings::Fields() {
    static const FieldTable table({
        MapField("enabled", &RewardAdBlockerSettings::enabled),
        MapField("duration", &RewardAdBlockerSettings::duration),
        MapField("overtimeToKill", &RewardAdBlockerSettings::overtimeToKill),
        MapField("retryInterval", &RewardAdBlockerSettings::retryInterval),
    });
    return table;
}

// The table stores the raw numbers, so interstitialTimeOut and adReloadWaitCap should be read
// through their getters: a fetched 0 then gives 30000 and 80000. rewardAdBlockerSettings starts as
// a null pointer and must be tested before use, while regularBannersEnabled is the one switch here
// that starts on.
const FieldTable& AdSettings::Fields() {
    static const FieldTable table({
        MapField("interstitialGlobalCoolDown", &AdSettings::interstitialGlobalCoolDown),
        MapField("rewardAdInterstitialCooldown", &AdSettings::rewardAdInterstitialCooldown),
        MapField("firstTimeInterstitialStartDelay", &AdSettings::firstTimeInterstitialStartDelay),
        MapField("interstitialStartDelay", &AdSettings::interstitialStartDelay),
        MapField("bannerCountUpTime", &AdSettings::bannerCountUpTime),
        MapField("regularBannersEnabled", &AdSettings::regularBannersEnabled),
        MapField("rectangularBannersEnabled", &AdSettings::rectangularBannersEnabled),
        MapField("interstitialLocationSettings", &AdSettings::interstitialLocationSettings),
        MapField("rewardAdBlockerSettings", &AdSettings::rewardAdBlockerSettings),
        MapField("interstitialTimeOut", &AdSettings::interstitialTimeOut),
        MapField("adReloadWaitCap", &AdSettings::adReloadWaitCap),
    });
    return table;
}

// The order of names within a list is the order of preference, so it must survive any change to
// how the lists are read.
const FieldTable& AdPlacementProviderWaterfall::Fields() {
    static const FieldTable table({
        MapField("interstitial", &AdPlacementProviderWaterfall::interstitial),
        MapField("playable", &AdPlacementProviderWaterfall::playable),
        MapField("reward", &AdPlacementProviderWaterfall::reward),
        MapField("banner", &AdPlacementProviderWaterfall::banner),
    });
    return table;
}

// The ID has no default, so a reader must allow for its absence.
const FieldTable& MarketSettings::Fields() {
    static const FieldTable table({MapField("noAdsClientID", &MarketSettings::noAdsClientID)});
    return table;
}

// As with the other string members, the code stays without a value until the document supplies it.
const FieldTable& DrelkSettings::Fields() {
    static const FieldTable table({MapField("productCodeForLocaleIOS", &DrelkSettings::productCodeForLocaleIOS)});
    return table;
}

}  // namespace TBGameSettings::GameSettings
