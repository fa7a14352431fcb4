// The shared vocabulary of named events: event names, parameter names and
// parameter values, each defined once, so that every game of the maker
// reports the same thing under the same name. A game uses the few it needs.
// Names are compared exactly, letter case included.
#pragma once

#include <string>

namespace TBAnalytics::Analytics {

// Names for the first argument of AnalyticsHandler's event calls. The constants are plain
// character pointers, so == between two of them compares addresses, not letters; turn one side
// into a std::string or std::string_view before comparing. The deleted constructor keeps the class
// a pure namespace for names.
class Events {
public:
    Events() = delete;

    // From here down to PROGRESS_REWARD the text is the constant's name in lower case, so
    // NEW_GAME_INSTALLATION gives "new_game_installation". Keep to that when adding one, and put
    // exceptions in the group below. Changing a text that is in use makes it a different event:
    // sampling lists that hold the old text no longer match it.
    static constexpr const char* NO_INTERNET_CONNECTION = "no_internet_connection";
    static constexpr const char* PUSH_NOTIFICATIONS_ACCEPTED_IOS = "push_notifications_accepted_ios";
    static constexpr const char* NEW_GAME_INSTALLATION = "new_game_installation";
    // Params::SESSION_LENGTH has the same text. The two do not clash, because one names an event
    // and the other a parameter inside an event's table.
    static constexpr const char* SESSION_LENGTH = "session_length";
    static constexpr const char* AD_INTERSTITIAL_DISPLAYED = "ad_interstitial_displayed";
    // Interstitials have two failure events, this one and AD_INTERSTITIAL_NOT_LOADED, while
    // rewarded and playable ads have one each. A count of interstitial failures has to add both
    // texts.
    static constexpr const char* AD_INTERSTITIAL_SHOW_FAILED = "ad_interstitial_show_failed";
    static constexpr const char* AD_INTERSTITIAL_NOT_LOADED = "ad_interstitial_not_loaded";
    static constexpr const char* AD_REWARD_DISPLAYED = "ad_reward_displayed";
    static constexpr const char* AD_INTERSTITIAL_CLOSED = "ad_interstitial_closed";
    static constexpr const char* AD_INTERSTITIAL_CLICKED = "ad_interstitial_clicked";
    static constexpr const char* AD_REWARD_CLOSED = "ad_reward_closed";
    static constexpr const char* AD_REWARD_REWARDED = "ad_reward_rewarded";
    static constexpr const char* AD_REWARD_SKIPPED = "ad_reward_skipped";
    static constexpr const char* AD_REWARD_FAILED = "ad_reward_failed";
    static constexpr const char* AD_BANNER_CLICKED = "ad_banner_clicked";
    static constexpr const char* AD_VIDEO_CONTINUE = "ad_video_continue";
    static constexpr const char* NO_ADS_PRESSED = "no_ads_pressed";
    static constexpr const char* AD_PLAYABLE_REWARDED = "ad_playable_rewarded";
    static constexpr const char* AD_PLAYABLE_FAILED = "ad_playable_failed";
    static constexpr const char* AD_PLAYABLE_CLOSED = "ad_playable_closed";
    static constexpr const char* AD_PLAYABLE_DISPLAYED = "ad_playable_displayed";
    static constexpr const char* TUTORIAL_PLAYED = "tutorial_played";
    static constexpr const char* APPSFLYER_PRODUCT_PURCHASED = "appsflyer_product_purchased";
    // Not to be confused with the text two constants down or the one just above: the three
    // purchase names are separate events, and the word order differs between "purchased_product"
    // and "product_purchased". Purchase reports made through
    // AnalyticsHandler::SendProductPurchased take no event name at all.
    static constexpr const char* PURCHASED_PRODUCT = "purchased_product";
    static constexpr const char* DRELK_PURCHASE_SPEND = "drelk_purchase_spend";
    // ParamValues::GAME_OVER repeats this text for use as a parameter value. Use the constant of
    // the class that fits the place, so that a later change to one does not silently change the
    // other.
    static constexpr const char* GAME_OVER = "game_over";
    static constexpr const char* ADVENTURE_RETRY = "adventure_retry";
    static constexpr const char* ADVENTURE_HOME = "adventure_home";
    static constexpr const char* ADVENTURE_NEXT = "adventure_next";
    static constexpr const char* LEVEL_SKIPPED = "level_skipped";
    static constexpr const char* ADVENTURE_PRESSED = "adventure_pressed";
    static constexpr const char* FACEBOOK_LOGIN_SUCCESS = "facebook_login_success";
    static constexpr const char* FACEBOOK_LOGIN_FAIL = "facebook_login_fail";
    // EVERYPLAY_MOMENT_SHARED below is a different event with the text "replay_moment_shared". A
    // sampling list that holds one of them says nothing about the other.
    static constexpr const char* MOMENT_SHARED = "moment_shared";
    static constexpr const char* TAMBLE_INTERSITIAL_DISPLAYED = "tamble_intersitial_displayed";
    static constexpr const char* TAMBLE_INTERSITIAL_CLICKED = "tamble_intersitial_clicked";
    static constexpr const char* TAMBLE_INTERSITIAL_CLOSED = "tamble_intersitial_closed";
    static constexpr const char* NATIVE_RATEAPP_SHOW = "native_rateapp_show";
    static constexpr const char* RATE_US_PRESSED = "rate_us_pressed";
    static constexpr const char* COMPETITION_ACKNOWLEDGED = "competition_acknowledged";
    static constexpr const char* COMPETITION_PICKED_TEAM = "competition_picked_team";
    static constexpr const char* COMPETITION_STATS_PRESSED = "competition_stats_pressed";
    static constexpr const char* COMPETITION_PRIZE_CLAIMED = "competition_prize_claimed";
    static constexpr const char* COMPETITION_PERSONAL_GOAL_ACHIEVED = "competition_personal_goal_achieved";
    static constexpr const char* DOUBLE_XP_DISPLAYED = "double_xp_displayed";
    static constexpr const char* DOUBLE_XP_ACCEPTED = "double_xp_accepted";
    // This text is also the tail of "multi_prize_awarded", as "game_over" is a part of
    // "ar_game_over_stats". Exact comparison keeps them apart, but a substring search would mix
    // them.
    static constexpr const char* PRIZE_AWARDED = "prize_awarded";
    static constexpr const char* PRIZE_REROLL = "prize_reroll";
    static constexpr const char* COSMETICS_PRESSED = "cosmetics_pressed";
    static constexpr const char* VIDEO_TO_LEVEL_UP_OFFERED = "video_to_level_up_offered";
    static constexpr const char* VIDEO_TO_LEVEL_UP_ACCEPTED = "video_to_level_up_accepted";
    static constexpr const char* SPECIAL_OFFER_POPUP = "special_offer_popup";
    static constexpr const char* FREE_PRIZE_COLLECTED = "free_prize_collected";
    static constexpr const char* ITEM_EQUIPPED = "item_equipped";
    static constexpr const char* EMAIL_FEEDBACK_CLICKED = "email_feedback_clicked";
    static constexpr const char* FACEBOOK_CLICKED = "facebook_clicked";
    static constexpr const char* TWITTER_CLICKED = "twitter_clicked";
    // The toggle events name the switch but not its new position, so the position has to travel as
    // a parameter, for instance ParamValues::ON or ParamValues::OFF.
    static constexpr const char* SOUND_TOGGLED = "sound_toggled";
    static constexpr const char* HAPTIC_TOGGLED = "haptic_toggled";
    static constexpr const char* MUSIC_TOGGLED = "music_toggled";
    static constexpr const char* SFX_TOGGLED = "sfx_toggled";
    // This and the next two are compile-time constants, unlike the consent names further down,
    // which are functions and need a call. Both kinds can be passed where a const std::string& is
    // expected; a constant makes a temporary string there, a function hands over the stored one.
    static constexpr const char* GDPR_POPUP_SHOWN = "gdpr_popup_shown";
    static constexpr const char* GDPR_LINK_PRESSED = "gdpr_link_pressed";
    static constexpr const char* GDPR_NO_THANKS_PRESSED = "gdpr_no_thanks_pressed";
    static constexpr const char* SUBSCRIPTION_POPUP_SHOWN = "subscription_popup_shown";
    static constexpr const char* VIP_PRESSED = "vip_pressed";
    static constexpr const char* VIP_SHOWN = "vip_shown";
    static constexpr const char* VIP_BOOT_BUTTON_PRESSED = "vip_boot_button_pressed";
    static constexpr const char* VIP_BOOT_SHOWN = "vip_boot_shown";
    static constexpr const char* VIP_IN_GAME_POPUP = "vip_in_game_popup";
    static constexpr const char* MISSION_SWAP = "mission_swap";
    static constexpr const char* MISSION_COMPLETE = "mission_complete";
    static constexpr const char* MULTI_PRIZE_AWARDED = "multi_prize_awarded";
    static constexpr const char* TRAVEL_TO_WORLD = "travel_to_world";
    static constexpr const char* AR_GAME_OVER_STATS = "ar_game_over_stats";
    static constexpr const char* AR_GAME_STARTED = "ar_game_started";
    static constexpr const char* AR_PRESSED = "ar_pressed";
    static constexpr const char* AR_NEXT_OPTION = "ar_next_option";
    static constexpr const char* AR_LOST_CONNECTION = "ar_lost_connection";
    static constexpr const char* USERNAME_CHANGED = "username_changed";
    static constexpr const char* SETTINGS_PRESSED = "settings_pressed";
    static constexpr const char* VIDEO_FOR_COINS = "video_for_coins";
    static constexpr const char* GATCHA_SPIN = "gatcha_spin";
    static constexpr const char* GATCHA_RESPIN = "gatcha_respin";
    static constexpr const char* SETTINGS_PUBLISH_PRESSED = "settings_publish_pressed";
    static constexpr const char* UPGRADE_PRESSED = "upgrade_pressed";
    static constexpr const char* PRIZE_SCREEN = "prize_screen";
    static constexpr const char* PROGRESS_REWARD = "progress_reward";

    // Constants whose name is not their text in upper case.
    static constexpr const char* FORCE_UPGRADE_SHOWN = "forced_upgrade_popup";
    // Written without an underscore, as is "uiselect" below. The name does not tell which screen
    // or button is meant, so that has to go into the parameters.
    static constexpr const char* UI_SCREEN = "uiscreen";
    static constexpr const char* UI_BUTTON = "uiselect";
    // Mixed case counts here and in the two attribution names below: "imageoversizelimit" would
    // not match. "adAttribution" is also the start of "adAttributionAnonPlayer", so a prefix test
    // cannot tell those two apart.
    static constexpr const char* IMAGE_OVER_SIZE_LIMIT = "imageOverSizeLimit";
    static constexpr const char* AD_ATTRIBUTION = "adAttribution";
    static constexpr const char* AD_ATTRIBUTION_ANON_PLAYER = "adAttributionAnonPlayer";
    static constexpr const char* EVERYPLAY_REPLAY_MOMENT_CLICKED = "replay_moment_clicked";
    static constexpr const char* EVERYPLAY_MOMENT_SHARED = "replay_moment_shared";
    static constexpr const char* AMBIENT_VIDEO_CLICK = "ambient_video_clicked";
    // The text starts with the same "tamble_" as the three interstitial events above, though the
    // constant's name does not show it. Searching the code for the text finds this line, while
    // searching for the prefix in capitals does not.
    static constexpr const char* BANNER_ADD_CLICK = "tamble_banner_clicked";
    // Use the constant instead of typing the text from its name: "cosmetics_changed" would be
    // another event.
    static constexpr const char* COSMETICS_CHANGED = "costmetics_changed";
    static constexpr const char* GDPR_I_AGREE_OK_PRESSED = "gdpr_I_agree_ok_pressed";

    // The consent events are read-only texts of the process, set together
    // the first time any of them is read.
    static const std::string& GDPR_COMPLETE();
    // The reference stays valid until the process destroys its statics, so it may be kept without
    // a copy during normal running. It is not a constant expression and cannot initialise a
    // constexpr value.
    static const std::string& GDPR_LEARN_MORE();
    static const std::string& GDPR_AWESOME();
    static const std::string& GDPR_CONSENT_GENERIC();
    static const std::string& GDPR_CONSENT_GENERIC_CHANGED();
    static const std::string& GDPR_CONSENT_SETTINGS();
    static const std::string& GDPR_CONSENT_SETTINGS_CHANGED();
    static const std::string& GDPR_INTERRUPTING_POPUP();

private:
    // Only declared here. A new consent name needs a member in its definition, an accessor
    // declared above and that accessor's body in the source file.
    struct ConsentNames;
    // Answers the same object on every call, so references taken through different accessors all
    // point into one set.
    static const ConsentNames& Consent();
};

// Names for the parameters in an event's table. AnalyticsHandler::SendEvent sends nothing when a
// name appears twice in its list, so one event can use each of these at most once. All the texts
// in this class differ from each other, so two different constants never cause that.
class Params {
public:
    Params() = delete;

    // The lower-case rule of the event names holds here too, down to COSMETIC_ID; the exceptions
    // follow it.
    static constexpr const char* COMPETITION_ID = "competition_id";
    static constexpr const char* TEAM_ID = "team_id";
    static constexpr const char* SESSIONS = "sessions";
    static constexpr const char* TENS_MADE = "tens_made";
    static constexpr const char* UNDOS_USED = "undos_used";
    static constexpr const char* SHUFFLES_USED = "shuffles_used";
    static constexpr const char* BOMB_USED = "bomb_used";
    static constexpr const char* COMBOS_DONE = "combos_done";
    static constexpr const char* MULTILINE_DONE = "multiline_done";
    static constexpr const char* CLEARS_DONE = "clears_done";
    static constexpr const char* SCORE = "score";
    // LEVEL_ID, LEVEL_NUMBER, LEVEL and XP_LEVEL are four separate keys. A value sent under one is
    // not found under another, so keep to the same key each time an event is sent.
    static constexpr const char* LEVEL_ID = "level_id";
    static constexpr const char* LEVEL_NUMBER = "level_number";
    // START_TIME further down is another key, "start_time" against "time_started". Check which one
    // an event already uses before adding a time to it.
    static constexpr const char* TIME_STARTED = "time_started";
    static constexpr const char* REASON = "reason";
    static constexpr const char* LOCATION = "location";
    static constexpr const char* MESSAGE = "message";
    static constexpr const char* DICE = "dice";
    static constexpr const char* DICE_ID = "dice_id";
    static constexpr const char* MULTIPLIER = "multiplier";
    // AMOUNT, COUNT and TOTAL do not say what is being counted. They can be read only together
    // with the event's name, so the same key may mean different things in different events.
    static constexpr const char* AMOUNT = "amount";
    static constexpr const char* COUNT = "count";
    static constexpr const char* TOTAL = "total";
    static constexpr const char* PRODUCT_ID = "product_id";
    static constexpr const char* COST = "cost";
    static constexpr const char* CHOICE = "choice";
    static constexpr const char* METHOD = "method";
    static constexpr const char* BALANCE = "balance";
    // Separate from BALANCE, so one event can carry both a number and a text form of a balance.
    // COST with COST_STRING and DOUBLED with DOUBLED_INT allow the same, which a single name could
    // not, because a repeated name stops the event.
    static constexpr const char* BALANCE_STRING = "balance_string";
    static constexpr const char* BALANCE_BEFORE = "balance_before";
    static constexpr const char* COIN_AMOUNT = "coin_amount";
    static constexpr const char* COIN_BONUS = "coin_bonus";
    static constexpr const char* ROTATES_USED = "rotates_used";
    static constexpr const char* COIN_BALANCE = "coin_balance";
    static constexpr const char* COINS_EARNED = "coins_earned";
    static constexpr const char* DAYS_REMAINING = "days_remaining";
    static constexpr const char* ID = "id";
    static constexpr const char* CAUSE = "cause";
    static constexpr const char* ENABLED = "enabled";
    static constexpr const char* NAME = "name";
    static constexpr const char* STARS = "stars";
    static constexpr const char* HIGH_STARS = "high_stars";
    static constexpr const char* HIGH_SCORE = "high_score";
    static constexpr const char* LEVEL = "level";
    static constexpr const char* PRICE = "price";
    static constexpr const char* DOUBLED_INT = "doubled_int";
    static constexpr const char* ACCEPTED_INT = "accepted_int";
    static constexpr const char* PRODUCT_CODE = "product_code";
    static constexpr const char* PURCHASE_ID = "purchase_id";
    static constexpr const char* IS_CASH_SPEND = "is_cash_spend";
    static constexpr const char* COST_CODE = "cost_code";
    static constexpr const char* COST_TYPE = "cost_type";
    static constexpr const char* COST_VALUE = "cost_value";
    static constexpr const char* COST_VALUE_USD = "cost_value_usd";
    // A change of product needs this and PRODUCT_ID_OLD together, since PRODUCT_ID can appear only
    // once in an event. SCORE_BEFORE with SCORE_AFTER and TRAVEL_FROM with TRAVEL_TO work the same
    // way.
    static constexpr const char* PRODUCT_ID_NEW = "product_id_new";
    static constexpr const char* PRODUCT_ID_OLD = "product_id_old";
    static constexpr const char* EQUIP = "equip";
    static constexpr const char* XP_LEVEL = "xp_level";
    static constexpr const char* CAR_TYPE = "car_type";
    static constexpr const char* XP_AWARDED = "xp_awarded";
    static constexpr const char* STATUS = "status";
    static constexpr const char* NUM_LAPS = "num_laps";
    static constexpr const char* LAST_LAP = "last_lap";
    static constexpr const char* LAST_CHANCE_USED = "last_chance_used";
    static constexpr const char* SKIP_LEVEL_USED = "skip_level_used";
    static constexpr const char* HINT_USED = "hint_used";
    static constexpr const char* NEXT_OPTION = "next_option";
    static constexpr const char* SPEED = "speed";
    static constexpr const char* TIME_SPENT = "time_spent";
    static constexpr const char* TIME = "time";
    static constexpr const char* CURRENT_TIME = "current_time";
    static constexpr const char* TOTAL_BEATS = "total_beats";
    static constexpr const char* LAST_BEAT = "last_beat";
    static constexpr const char* BEAT_ID = "beat_id";
    static constexpr const char* SEE_SOLUTION = "see_solution";
    static constexpr const char* SLOW_DOWN = "slow_down";
    static constexpr const char* HELPING_HAND = "helping_hand";
    static constexpr const char* UNLOCK_OFFERED = "unlock_offered";
    static constexpr const char* TYPE = "type";
    static constexpr const char* POSITION = "position";
    static constexpr const char* VERSION = "version";
    static constexpr const char* VEHICLE_ID = "vehicle_id";
    static constexpr const char* ENEMY_ID = "enemy_id";
    static constexpr const char* HIGHEST_COMBO = "highest_combo";
    static constexpr const char* COINS_COLLECTED = "coins_collected";
    static constexpr const char* WHO = "who";
    static constexpr const char* VEHICLE_COST = "vehicle_cost";
    static constexpr const char* REWARD_TYPE = "reward_type";
    static constexpr const char* CURRENCY_TYPE = "currency_type";
    static constexpr const char* MISSION_ID = "mission_id";
    static constexpr const char* SCORE_BEFORE = "score_before";
    static constexpr const char* SCORE_AFTER = "score_after";
    static constexpr const char* WORLD_ID = "world_id";
    static constexpr const char* ABILITY_USED = "ability_used";
    static constexpr const char* TRAVEL_FROM = "travel_from";
    static constexpr const char* TRAVEL_TO = "travel_to";
    // UPGRADE_LEVEL below is a different key, "upgrade_level" against "level_of_upgrade". Readers
    // of an event must look for the one it was sent with.
    static constexpr const char* LEVEL_OF_UPGRADE = "level_of_upgrade";
    static constexpr const char* MAX_LEVEL_OF_UPGRADE = "max_level_of_upgrade";
    static constexpr const char* TIME_AFTER = "time_after";
    // The counterpart here is plain COIN_AMOUNT, as there is no separate name for the amount
    // before.
    static constexpr const char* COIN_AMOUNT_AFTER = "coin_amount_after";
    static constexpr const char* OPPONENT = "opponent";
    static constexpr const char* RESULT = "result";
    static constexpr const char* CHARACTER_ID = "character_id";
    static constexpr const char* PERCENTAGE_COMPLETE = "percentage_complete";
    static constexpr const char* ACCUMULATIVE_WORLD_MERGES = "accumulative_world_merges";
    static constexpr const char* COMBINED_WORLD_MERGES = "combined_world_merges";
    // Pairs with LEVEL_NUMBER, and NAME_TO with NAME: the plain key holds one end of a move and
    // the _TO key the other.
    static constexpr const char* LEVEL_NUMBER_TO = "level_number_to";
    static constexpr const char* NAME_TO = "name_to";
    static constexpr const char* CASH_STRING = "cash_string";
    static constexpr const char* COST_STRING = "cost_string";
    static constexpr const char* DOUBLED = "doubled";
    static constexpr const char* DELAY = "delay";
    static constexpr const char* ROWS = "rows";
    static constexpr const char* COLUMNS = "columns";
    static constexpr const char* START_PRESSED = "start_pressed";
    static constexpr const char* CLOSE_PRESSED = "close_pressed";
    static constexpr const char* SECONDS = "seconds";
    static constexpr const char* WEEK_PRESSED = "week_pressed";
    static constexpr const char* MONTH_PRESSED = "month_pressed";
    static constexpr const char* VIP = "vip";
    static constexpr const char* POP_UP_NAME = "pop_up_name";
    static constexpr const char* SCREEN_NAME = "screen_name";
    static constexpr const char* START_TIME = "start_time";
    static constexpr const char* END_TIME = "end_time";
    static constexpr const char* SESSION_LENGTH = "session_length";
    static constexpr const char* AD_SHOWING = "ad_showing";
    static constexpr const char* GAME_EDITION_VERSION = "game_edition_version";
    static constexpr const char* TOTAL_ENEMIES = "total_enemies";
    static constexpr const char* TOTAL_PLAYERS = "total_players";
    static constexpr const char* LEVEL_TYPE = "level_type";
    static constexpr const char* UPGRADE_ID = "upgrade_id";
    static constexpr const char* UPGRADE_LEVEL = "upgrade_level";
    static constexpr const char* UPGRADE_COST = "upgrade_cost";
    static constexpr const char* REWARD_USED = "reward_used";
    static constexpr const char* ATTEMPTS = "attempts";
    static constexpr const char* CURRENCY_EARNED = "currency_earned";
    static constexpr const char* COSMETIC_ID = "cosmetic_id";

    // Constants whose name is not their text in upper case.
    static constexpr const char* DAILY_SPIN_BONUS = "bonus";
    // The text is just "day", and the constant above it is just "bonus". The daily spin shows only
    // in the constants' names, so the event's name has to supply it in the data.
    static constexpr const char* DAILY_SPIN_DAY = "day";
    static constexpr const char* EQUIP_LATER_SHOWN = "later_shown";
    // Search reports for "reboot_helper": nothing in the text recalls the constant's name except
    // its last word.
    static constexpr const char* BOOT_SPEED_HELPER = "reboot_helper";
    static constexpr const char* NO_CONSTENT_ALLOWED = "no_consent_allowed";
};

// Texts to be used as parameter values, not as event or parameter names. Like the other constants
// they are character pointers, so compare them as strings.
class ParamValues {
public:
    ParamValues() = delete;

    static constexpr const char* GAME_OVER = "game_over";
    // The three pause values are separate answers, and "pause" is the start of the other two.
    // Group them by listing all three, not by testing for equality with this one.
    static constexpr const char* PAUSE = "pause";
    static constexpr const char* PAUSE_RETRY = "pause_retry";
    static constexpr const char* PAUSE_QUIT = "pause_quit";
    static constexpr const char* CONTINUE_NO_THANKS = "continue_no_thanks";
    static constexpr const char* ENDLESS = "endless";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* FAILED = "failed";
    static constexpr const char* RETRY = "retry";
    static constexpr const char* NEXT_LEVEL = "next_level";
    static constexpr const char* SKIP = "skip";
    static constexpr const char* AUTO_NEXT_LEVEL = "auto_next_level";
    static constexpr const char* AUTO_HOME = "auto_home";
    // YES, NO, ON and OFF are words, not JSON booleans. A reader that expects true or false will
    // not match them, so one parameter should keep to one form.
    static constexpr const char* YES = "yes";
    static constexpr const char* NO = "no";
    static constexpr const char* ON = "on";
    static constexpr const char* OFF = "off";
    static constexpr const char* COSMETICS = "cosmetics";
    static constexpr const char* HOME = "home";
    static constexpr const char* CLOSED = "closed";
    static constexpr const char* LEVEL_FINISHED = "level_finished";
    static constexpr const char* LEVEL_SELECT = "level_select";
    static constexpr const char* SETTINGS = "settings";
    static constexpr const char* MENU = "menu";
    static constexpr const char* GAME = "game";
    static constexpr const char* VIDEO = "video";
    static constexpr const char* INTERACTIVE = "interactive";
    // An ordinary value with no special handling here: sending "all" does not stand for the other
    // values when they are compared.
    static constexpr const char* ALL = "all";
    static constexpr const char* PLAYER = "player";
    static constexpr const char* ENEMY = "enemy";

    // Constants whose name is not their text in upper case.
    static constexpr const char* ROLLED = "roll";
};

}  // namespace TBAnalytics::Analytics
