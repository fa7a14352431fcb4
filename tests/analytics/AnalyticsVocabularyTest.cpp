// The shared names of named events: exact texts, letter case included, for
// the names whose constant is not their text in upper case, for those the
// framework's callers report, and for the consent events, which are
// read-only texts of the process.
#include "analytics/AnalyticsVocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using TBAnalytics::Analytics::Events;
using TBAnalytics::Analytics::Params;
using TBAnalytics::Analytics::ParamValues;

// One row pairs a constant's text with the literal it must equal. Both texts are string_views, so
// the comparison goes by length and characters; with two const char* fields EXPECT_EQ would
// compare addresses. The views own nothing, so what they point at has to outlive the table.
struct NameCase {
    // Printed on a mismatch. It carries the class as well, because Events::SESSION_LENGTH and
    // Params::SESSION_LENGTH share the text "session_length" and the text alone would not tell
    // which row failed.
    const char* constant;
    std::string_view text;
    // Written out as a literal and not derived from the constant's name, so renaming a constant
    // leaves the row valid while changing its text breaks it.
    std::string_view expected;
};

// Pins the texts character by character. FORCE_UPGRADE_SHOWN has to stay "forced_upgrade_popup",
// which no rule on the constant's name would give, and "imageoversizelimit" would fail against
// "imageOverSizeLimit". A new constant is not covered until it gets a row of its own.
TEST(AnalyticsVocabulary, NamesAreTheExactTexts) {
    const NameCase cases[] = {
        // Constants named otherwise than their text.
        {"Events::FORCE_UPGRADE_SHOWN", Events::FORCE_UPGRADE_SHOWN, "forced_upgrade_popup"},
        {"Events::UI_SCREEN", Events::UI_SCREEN, "uiscreen"},
        {"Events::UI_BUTTON", Events::UI_BUTTON, "uiselect"},
        {"Events::IMAGE_OVER_SIZE_LIMIT", Events::IMAGE_OVER_SIZE_LIMIT, "imageOverSizeLimit"},
        {"Events::AD_ATTRIBUTION", Events::AD_ATTRIBUTION, "adAttribution"},
        {"Events::AD_ATTRIBUTION_ANON_PLAYER", Events::AD_ATTRIBUTION_ANON_PLAYER, "adAttributionAnonPlayer"},
        {"Events::EVERYPLAY_REPLAY_MOMENT_CLICKED", Events::EVERYPLAY_REPLAY_MOMENT_CLICKED, "replay_moment_clicked"},
        {"Events::EVERYPLAY_MOMENT_SHARED", Events::EVERYPLAY_MOMENT_SHARED, "replay_moment_shared"},
        {"Events::AMBIENT_VIDEO_CLICK", Events::AMBIENT_VIDEO_CLICK, "ambient_video_clicked"},
        {"Events::BANNER_ADD_CLICK", Events::BANNER_ADD_CLICK, "tamble_banner_clicked"},
        {"Events::COSMETICS_CHANGED", Events::COSMETICS_CHANGED, "costmetics_changed"},
        {"Events::GDPR_I_AGREE_OK_PRESSED", Events::GDPR_I_AGREE_OK_PRESSED, "gdpr_I_agree_ok_pressed"},
        {"Params::DAILY_SPIN_BONUS", Params::DAILY_SPIN_BONUS, "bonus"},
        {"Params::DAILY_SPIN_DAY", Params::DAILY_SPIN_DAY, "day"},
        {"Params::EQUIP_LATER_SHOWN", Params::EQUIP_LATER_SHOWN, "later_shown"},
        {"Params::BOOT_SPEED_HELPER", Params::BOOT_SPEED_HELPER, "reboot_helper"},
        {"Params::NO_CONSTENT_ALLOWED", Params::NO_CONSTENT_ALLOWED, "no_consent_allowed"},
        {"ParamValues::ROLLED", ParamValues::ROLLED, "roll"},
        // What the framework and the game report today.
        {"Events::NO_INTERNET_CONNECTION", Events::NO_INTERNET_CONNECTION, "no_internet_connection"},
        {"Events::SESSION_LENGTH", Events::SESSION_LENGTH, "session_length"},
        {"Events::SETTINGS_PRESSED", Events::SETTINGS_PRESSED, "settings_pressed"},
        {"Events::SOUND_TOGGLED", Events::SOUND_TOGGLED, "sound_toggled"},
        {"Events::HAPTIC_TOGGLED", Events::HAPTIC_TOGGLED, "haptic_toggled"},
        {"Events::SETTINGS_PUBLISH_PRESSED", Events::SETTINGS_PUBLISH_PRESSED, "settings_publish_pressed"},
        {"Events::NO_ADS_PRESSED", Events::NO_ADS_PRESSED, "no_ads_pressed"},
        {"Events::UPGRADE_PRESSED", Events::UPGRADE_PRESSED, "upgrade_pressed"},
        {"Events::GDPR_POPUP_SHOWN", Events::GDPR_POPUP_SHOWN, "gdpr_popup_shown"},
        {"Events::GDPR_LINK_PRESSED", Events::GDPR_LINK_PRESSED, "gdpr_link_pressed"},
        {"Events::GDPR_NO_THANKS_PRESSED", Events::GDPR_NO_THANKS_PRESSED, "gdpr_no_thanks_pressed"},
        {"Params::STATUS", Params::STATUS, "status"},
        {"Params::START_TIME", Params::START_TIME, "start_time"},
        {"Params::END_TIME", Params::END_TIME, "end_time"},
        {"Params::SESSION_LENGTH", Params::SESSION_LENGTH, "session_length"},
        {"Params::AD_SHOWING", Params::AD_SHOWING, "ad_showing"},
        {"Params::POP_UP_NAME", Params::POP_UP_NAME, "pop_up_name"},
        {"Params::SCREEN_NAME", Params::SCREEN_NAME, "screen_name"},
        {"Params::GAME_EDITION_VERSION", Params::GAME_EDITION_VERSION, "game_edition_version"},
        {"Params::VERSION", Params::VERSION, "version"},
        {"Params::UPGRADE_ID", Params::UPGRADE_ID, "upgrade_id"},
        {"Params::UPGRADE_COST", Params::UPGRADE_COST, "upgrade_cost"},
        {"Params::UPGRADE_LEVEL", Params::UPGRADE_LEVEL, "upgrade_level"},
        {"Params::REWARD_USED", Params::REWARD_USED, "reward_used"},
        {"Params::LEVEL_ID", Params::LEVEL_ID, "level_id"},
        {"Params::LEVEL_NUMBER", Params::LEVEL_NUMBER, "level_number"},
        {"Params::PERCENTAGE_COMPLETE", Params::PERCENTAGE_COMPLETE, "percentage_complete"},
        {"Params::TIME", Params::TIME, "time"},
        {"Params::COSMETIC_ID", Params::COSMETIC_ID, "cosmetic_id"},
        {"Params::CURRENCY_EARNED", Params::CURRENCY_EARNED, "currency_earned"},
        {"ParamValues::ON", ParamValues::ON, "on"},
        {"ParamValues::OFF", ParamValues::OFF, "off"},
        {"ParamValues::COMPLETE", ParamValues::COMPLETE, "complete"},
    };
    // EXPECT and not ASSERT, so the loop goes on after a mismatch and one run reports every wrong
    // name.
    for (const NameCase& c : cases) EXPECT_EQ(c.text, c.expected) << c.constant;
}

// The consent events are reached by calling a function, unlike the names above, so two things are
// checked for each: the text it gives, and that a second call gives the very same string object.
TEST(AnalyticsVocabulary, ConsentEventsAreOneReadOnlyTextEach) {
    struct ConsentCase {
        const char* constant;
        // A plain function pointer whose type is part of the check: a function that returned its
        // string by value, or by a reference that is not const, would not convert to it and the
        // table would not compile.
        const std::string& (*read)();
        const char* expected;
    };
    // The rows hold the functions' addresses and not their results, so no text is read while the
    // table is built; both reads of a row happen in the loop below.
    const ConsentCase cases[] = {
        {"GDPR_COMPLETE", &Events::GDPR_COMPLETE, "gdpr_complete"},
        {"GDPR_LEARN_MORE", &Events::GDPR_LEARN_MORE, "gdpr_learn_more"},
        {"GDPR_AWESOME", &Events::GDPR_AWESOME, "gdpr_awesome"},
        {"GDPR_CONSENT_GENERIC", &Events::GDPR_CONSENT_GENERIC, "gdpr_consent_generic"},
        {"GDPR_CONSENT_GENERIC_CHANGED", &Events::GDPR_CONSENT_GENERIC_CHANGED, "gdpr_consent_generic_changed"},
        {"GDPR_CONSENT_SETTINGS", &Events::GDPR_CONSENT_SETTINGS, "gdpr_consent_settings"},
        {"GDPR_CONSENT_SETTINGS_CHANGED", &Events::GDPR_CONSENT_SETTINGS_CHANGED, "gdpr_consent_settings_changed"},
        {"GDPR_INTERRUPTING_POPUP", &Events::GDPR_INTERRUPTING_POPUP, "gdpr_interrupting_popup"},
    };
    for (const ConsentCase& c : cases) {
        // Bound as a reference on purpose. A std::string copied here would have an address of its
        // own, and the identity check at the end of the loop would fail even for a correct
        // function.
        const std::string& first = c.read();
        // A std::string against a const char* compares the characters, so this line checks the
        // text and leaves identity to the next check.
        EXPECT_EQ(first, c.expected) << c.constant;
        // The same text of the process at every read, never a copy.
        EXPECT_EQ(&c.read(), &first) << c.constant;
    }
}

}  // namespace
