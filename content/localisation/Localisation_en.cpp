/*
 * Holds the English text as one JSON document, the one other languages lean on when they lack a
 * key. Removing or renaming a key here therefore takes away the last text there is for it, and
 * code that asks by the old path, such as the overlay's "Tutorial.TouchToGo", is left without one.
 * A new key belongs here first and then under the same section in the German file. Changing what a
 * placeholder's number means touches both files and the code that fills it in.
 */
#include "content/localisation/LocalisationFiles.h"

namespace Content {

// The text is a raw literal, so the compiler leaves backslashes alone: the \n\n in EmailBody
// reaches the JSON parser as written and becomes an empty line there, between the note to the
// player and the player ID. Quotes and brackets need no escape for C++, but JSON's own rules still
// hold inside the values. The literal ends at the first closing bracket followed by json and a
// quote, so that sequence can't occur in a text.
std::string_view LocalisationFiles::English() {
    // Number patterns follow .NET's format strings. {0:#,##0} groups thousands and keeps a lone
    // zero: 12345 gives 12,345 and 0 gives 0. {0:n0} rounds to a whole number with grouping, and
    // {0:0.#} shows one decimal at most, so 2.5 stays 2.5 and 3 shows as 3. Upgrade and Upgrades
    // are separate sections that both hold an OfflineEarnings key, and OfflineEarnings is also a
    // section of its own with a Title, so it takes the full path to tell which text is meant.
    return R"json({
    "locale": "en",
    "version": 1,
    "text": {
        "Generic": {
            "GameName": "Quillhaven",
            "Level": "Level {0}",
            "MoneyFormat": "{0:#,##0}",
            "CollectButton": "Collect",
            "DoubleButton": "x2",
            "TripleButton": "x3",
            "Continue": "Continue",
            "Close": "Close",
            "Ok": "OK"
        },
        "Tutorial": {
            "TouchToGo": "Hold to go",
            "Explanation": "Hold the screen to drive. Let go before a sharp bend or the train comes off the rails!",
            "TapToContinue": "Tap to continue"
        },
        "PopupInfo": {
            "Title": "Oops!",
            "Body": "Something went wrong. Please check your connection and try again."
        },
        "PopupNoConnection": {
            "Title": "No connection",
            "Body": "No internet connection. Please turn off airplane mode to keep playing.",
            "NoAdToShow": "There is no video to watch right now. Please try again later."
        },
        "RewardAdBlocker": {
            "Waiting": "Loading video..."
        },
        "GDPR": {
            "Title": "Your privacy",
            "BodyData": "We and our partners use data from your device to show adverts that suit you and to learn how the game is played.",
            "PrivacyPolicyLink": "Read our privacy policy",
            "BodyTerms": "By playing you agree to our terms of service.",
            "TermsLink": "Read our terms of service",
            "Footer": "You can play without agreeing; the adverts you see will not be personalised.",
            "Accept": "OK",
            "TickLabel": "I have read and agree to the above.",
            "NoThanks": "No thanks",
            "RevokeAndroid": "Thank you! You can withdraw your consent at any time: write to us from the game's settings screen.",
            "RevokeIos": "Thank you! You can withdraw your consent at any time: write to us from the game's settings screen, or limit ad tracking in your device's privacy settings."
        },
        "SettingsScreen": {
            "Title": "Settings",
            "Sound": "Sound",
            "Music": "Music",
            "Haptics": "Vibration",
            "Contact": "Contact us",
            "PrivacyPolicy": "Privacy policy",
            "RestorePurchases": "Restore purchases",
            "MoreGames": "More games",
            "EmailRecipient": "support@quillhaven.example",
            "EmailSubject": "{0} support",
            "EmailBody": "Please write your message above this line.\n\nPlayer ID: {0}"
        },
        "Feedback": {
            "EmailRecipient": "feedback@quillhaven.example",
            "EmailSubject": "{0} feedback",
            "EmailBody": "Tell us what we can do better.\n\nPlayer ID: {0}"
        },
        "RatingWidget": {
            "Title": "Enjoying {0}?",
            "PleaseRate": "Tap a star to rate the game.",
            "Low": "Sorry to hear that. Tell us what we can do better!",
            "HighPrize": "Thank you! Would you rate us in the store?",
            "Feedback": "Send feedback",
            "Rate": "Rate",
            "Thanks": "Thanks for your rating!",
            "Dismiss": "Not now"
        },
        "SubscriptionPopup": {
            "SmallButtonText": "{0} days free, then {1} a week",
            "CostMonth": "{0} a month",
            "SmallPrintAndroid": "The subscription renews automatically unless it is cancelled at least 24 hours before the end of the current period. Manage or cancel it in the Google Play store.",
            "PrivacyPolicy": "Privacy policy",
            "TermsOfUse": "Terms of use"
        },
        "Upgrades": {
            "Power": "Power",
            "Fuel": "Fuel",
            "OfflineEarnings": "Offline earnings"
        },
        "Upgrade": {
            "Earnings": "Earnings",
            "OfflineEarnings": "Offline earnings"
        },
        "UpgradeButtons": {
            "Max": "MAX",
            "Cost": "{0}",
            "FuelBenefit": "{0:n0}",
            "PowerBenefit": "{0:0.#}",
            "OfflineBenefit": "{0:n0}/min"
        },
        "Trains": {
            "Classic": "Classic",
            "Crimson": "Crimson Express",
            "Azure": "Azure Flyer",
            "Sunrise": "Sunrise Special",
            "Midnight": "Midnight Runner",
            "Golden": "Golden Arrow"
        },
        "Notifications": {
            "ComeBackTitle": "Your trains miss you!",
            "ComeBackMessage": "Come back and beat your next level.",
            "OfflineEarningsTitle": "Your coins are waiting",
            "OfflineEarningsMessage": "Your trains have earned {0:#,##0} coins. Come back and collect them!"
        },
        "OfflineEarnings": {
            "Title": "Offline earnings"
        },
        "GameScreen": {
            "Danger": "DANGER!",
            "FallenOff": "Derailed!",
            "OutOfFuel": "Out of fuel!"
        },
        "Results": {
            "LevelComplete": "Level complete!",
            "LevelFailed": "Level failed",
            "OutOfFuel": "Out of fuel!"
        }
    }
})json";
}

}  // namespace Content
