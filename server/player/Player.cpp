/*
 * Ties the back end's underscore names to the members of the player record and of its nested
 * acquisition entries. Each table is built on the first call and shared by every object of its
 * type, since the virtual GetFields returns the same one.
 */
#include "server/player/Player.h"

namespace TBServer::Requests {

const FieldTable& Player::Acquisition::Fields() {
    // A function-local static is set up once, even when two threads make the first call together.
    static const FieldTable table({
        MapField("status", &Acquisition::status),
        MapField("source", &Acquisition::source),
        MapField("source_hash", &Acquisition::sourceHash).Named("sourceHash"),
        MapField("campaign", &Acquisition::campaign),
        MapField("campaign_hash", &Acquisition::campaignHash).Named("campaignHash"),
    });
    return table;
}

const FieldTable& Player::Fields() {
    // The base document's table goes in first, so a player also carries the fields that its base
    // class maps.
    static const FieldTable table(ServerObjectDocument::Fields(), {
        MapField("country", &Player::country),
        MapField("push_notification_token", &Player::pushNotificationToken).Named("pushNotificationToken"),
        MapField("status", &Player::status),
        MapField("last_active", &Player::lastActive).Named("lastActive"),
        MapField("player_type", &Player::playerType).Named("playerType"),
        MapField("acquisition", &Player::acquisition),
        MapField("record_analytics", &Player::recordAnalytics).Named("recordAnalytics"),
        MapField("advertising_id", &Player::advertisingID).Named("advertisingID"),
        MapField("vendor_id", &Player::vendorID).Named("vendorID"),
        MapField("pristine_player", &Player::pristinePlayer).Named("pristinePlayer"),
        MapField("facebook_business_token", &Player::facebookBusinessToken).Named("facebookBusinessToken"),
        MapField("adjust_id", &Player::adjustID).Named("adjustID"),
    });
    return table;
}

}  // namespace TBServer::Requests
